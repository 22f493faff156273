/*
 * Words the error for a refused value, escaping the value because it is raw text from the command
 * line.
 */
#include "app/extract/cli/usage_error.h"

#include "archive/shown_text.h"

namespace vork {

UsageError refusedValue(std::string_view option, std::string_view expected,
                        std::string_view value) {
    return UsageError(std::string(option) + " must be " + std::string(expected) + ", not '" +
                      escapeForTerminal(value) + "'");
}

}  // namespace vork
