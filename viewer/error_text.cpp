/*
 * Turns a caught exception into the text the error box shows. errorBoxText rethrows it and picks
 * the wording by type. A StreamError gets a pattern chosen by its action, filled with the quoted
 * file name and a reason; a ViewerError passes its own text through.
 */
#include "viewer/error_text.h"

#include "archive/file_stream.h"
#include "archive/shown_text.h"
#include "viewer/text_pattern.h"
#include "viewer/viewer_texts.h"

#include <new>

namespace vork {
namespace {

std::string_view actionPattern(StreamError::Action action) {
    switch (action) {
        case StreamError::Action::Open:
            return kCannotOpenText;
        case StreamError::Action::Create:
            return kCannotCreateText;
        case StreamError::Action::Write:
            return kCannotWriteText;
    }
    // With no default label above, a compiler that checks switches can report an action that lacks
    // a case.
    return kCannotOpenText;
}

std::string systemReasonText(int error) {
    for (const SystemReason& known : kSystemReasons) {
        if (known.error == error) return known.text;
    }
    return fillIn(kOtherSystemReason, std::to_string(error));
}

std::string streamErrorText(const StreamError& error) {
    // Tested first, so kNotRegularFile is never looked up as a system error number.
    const std::string reason = error.reason() == StreamError::kNotRegularFile
                                   ? std::string(kNotRegularFileReason)
                                   : systemReasonText(error.reason());
    return fileErrorText(actionPattern(error.action()), error.path(), reason);
}

}  // namespace

std::string fileErrorText(std::string_view pattern, const std::string& path,
                          std::string_view reason) {
    return fillIn(pattern, quotedFileName(path), reason);
}

std::string errorBoxText(const std::exception_ptr& error) {
    try {
        // error must hold an exception: rethrowing a null exception_ptr is undefined.
        std::rethrow_exception(error);
    } catch (const StreamError& stream) {
        return streamErrorText(stream);
    } catch (const ViewerError& own) {
        return own.what();
    } catch (const std::bad_alloc&) {
        return kOutOfMemoryText;
    } catch (...) {
        return kUnknownErrorMessage;
    }
}

}  // namespace vork
