#pragma once
// What both programs print for --version.

#include <string>
#include <string_view>

namespace vork {

// The GNU form: the program's name and version, the copyright line, the
// licence line and the two lines on redistribution and warranty, each ending
// in a newline.
std::string versionText(std::string_view program, std::string_view version);

}  // namespace vork
