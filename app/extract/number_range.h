#pragma once
// The picture numbers of --numbers.

#include <cstdint>
#include <optional>
#include <string>

namespace vork {

inline constexpr std::uint32_t kHighestPictureNumber = 2147483647;

struct NumberRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// "A-B" or "A" with 0 <= A <= B <= 2147483647; nothing when malformed.
std::optional<NumberRange> parseNumberRange(const std::string& text);

// For the option parser: empty when text is a range, else what is expected.
std::string checkNumberRange(const std::string& text);

}  // namespace vork
