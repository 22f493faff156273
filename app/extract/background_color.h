#pragma once
// The colour of --background.

#include <cstdint>
#include <optional>
#include <string>

namespace vork {

// "RRGGBB", six hexadecimal digits, as the TColor 0x00BBGGRR that the
// window's user background holds; nothing when malformed.
std::optional<std::uint32_t> parseBackgroundColor(const std::string& text);

// For the option parser: empty when text is a colour, else what is expected.
std::string checkBackgroundColor(const std::string& text);

}  // namespace vork
