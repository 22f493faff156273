#pragma once
// Where the picture on display is exported to before it is loaded.

#include <string>

namespace vork {

// "temp.bmp" in programDirectory when the program may write there, otherwise
// in fallbackDirectory, which is created when missing.
std::string ChooseTempBmpPath(const std::string& programDirectory,
                              const std::string& fallbackDirectory);

// ChooseTempBmpPath for the running program, falling back to the user's cache
// directory for it (~/.cache/vork74-pic-hacker).
std::string DefaultTempBmpPath();

}  // namespace vork
