/*
 * Joins name and version with one space; the fixed notice that follows brings the newline that
 * ends the version line as well as its own.
 */
#include "archive/version_text.h"

namespace vork {

std::string versionText(std::string_view program, std::string_view version) {
    std::string text(program);
    text += ' ';
    text += version;
    text +=
        "\nCopyright (C) 2026 The VORK'74 pic hacker developers\n"
        "License MIT: <https://opensource.org/licenses/MIT>\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}

}  // namespace vork
