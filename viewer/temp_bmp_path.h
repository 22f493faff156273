#pragma once
// Where the picture on display is exported to before it is loaded.

#include <string>

namespace vork {

// "temp.bmp" beside the program only when it runs from its build tree
// (programDirectory is buildProgramDirectory) and may write there. An
// installed program never writes beside itself: it uses cacheDirectory,
// which is created when missing.
std::string chooseTempBmpPath(const std::string& programDirectory,
                              const std::string& buildProgramDirectory,
                              const std::string& cacheDirectory);

// chooseTempBmpPath for the running program, with the user's cache directory
// for it ($XDG_CACHE_HOME/vork74-pic-hacker, default ~/.cache/...).
std::string defaultTempBmpPath();

}  // namespace vork
