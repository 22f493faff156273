#pragma once
// The values the exporter's options take, shared by every command that
// accepts them: the picture numbers of --numbers and the colour of
// --background. Each has a parser and a check in the form the option parser
// wants; --numbers also the option itself, read straight into its range.

#include "color.h"

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace vork {

inline constexpr std::uint32_t kHighestPictureNumber = 2147483647;

struct NumberRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// "A-B" or "A" with 0 <= A <= B <= 2147483647; nothing when malformed.
std::optional<NumberRange> parseNumberRange(const std::string& text);

// "RRGGBB", six hexadecimal digits, as the TColor the window's user
// background would hold; nothing when malformed.
std::optional<TColor> parseBackgroundColor(const std::string& text);

// For the option parser: empty when text parses, else what is expected.
std::string checkNumberRange(const std::string& text);
std::string checkBackgroundColor(const std::string& text);

// Adds "--numbers A-B" (or A) to command: exactly those numbers, checked as
// the option is read and put into numbers, which stays empty without it.
CLI::Option* addNumbersOption(CLI::App& command, std::optional<NumberRange>& numbers);

}  // namespace vork
