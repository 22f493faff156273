#pragma once
// The program's name, and the start every message it writes on standard
// error has: "vork74-extract: ", and "vork74-extract: warning: " for what
// does not stop a run.

#include <string>
#include <string_view>

namespace vork {

inline constexpr char kProgramName[] = "vork74-extract";

inline std::string programMessage(std::string_view text) {
    return std::string(kProgramName) + ": " + std::string(text);
}

inline std::string programWarning(std::string_view text) {
    return programMessage("warning: " + std::string(text));
}

}  // namespace vork
