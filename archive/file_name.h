#pragma once
// The parts of a file name the program looks at: the extension, compared
// with ASCII letters lower-cased.

#include <string>

namespace vork {

// text with ASCII letters lower-cased; other bytes kept as they are.
std::string asciiLowerCase(std::string text);

// The path without the part from the last "." after the last "/"; a name
// without such a "." is returned whole.
std::string removeExtension(const std::string& path);

// The extension with ASCII letters lower-cased (".chr"), or empty.
std::string lowerCaseExtension(const std::string& path);

}  // namespace vork
