#pragma once
// Picture numbers as every front end takes, shows and names them: the
// highest number, a number or range typed as decimal digits, which numbers
// may be shown, and the number as it stands in a picture file's name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vork {

// The highest picture number the programs take, name and report: the
// highest a signed 32-bit number holds.
inline constexpr std::uint32_t kHighestPictureNumber = 2147483647;

// first ... last, both included.
struct NumberRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// A picture number as digits, 0 to kHighestPictureNumber, leading zeros
// allowed; nothing else.
std::optional<std::uint32_t> parsePictureNumber(std::string_view text);

// "A-B" or "A", each a picture number, with A <= B; nothing when malformed.
std::optional<NumberRange> parseNumberRange(std::string_view text);

// The range rule: 0 <= number < imageCount; hidden mode lifts the upper
// bound only.
bool numberInRange(std::int64_t number, std::int32_t imageCount, bool hiddenMode);

// "%.4d": at least four digits, a minus sign before them when negative.
std::string formatPictureNumber(std::int64_t number);

}  // namespace vork
