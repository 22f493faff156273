#pragma once
// What the error box says, in the window's language. The window's own errors
// carry their text (ViewerError); the archive layer's errors are typed and
// worded here from viewer_texts.h, since its own wording (what()) is the
// exporter's English: the file, then the system's reason, where EBUSY (a
// lock another holds) says that another program holds the file.

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vork {

// An error the window raises itself: what() is the text the error box shows.
class ViewerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a file error: pattern naming the file (%1, quoted as every
// message quotes file names) with the reason (%2) after it.
std::string fileErrorText(std::string_view pattern, const std::string& path,
                          std::string_view reason);

// The error box's text for error.
std::string errorBoxText(const std::exception_ptr& error);

}  // namespace vork
