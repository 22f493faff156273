/*
 * Converts picture numbers between text and value and checks them against a range; both ends of a
 * typed range go through the same parser.
 */
#include "archive/picture_number_rules.h"

#include "archive/decimal_text.h"

#include <cstdio>

namespace vork {

std::optional<std::uint32_t> parsePictureNumber(std::string_view text) {
    return parseDecimal(text, kHighestPictureNumber);
}

std::optional<NumberRange> parseNumberRange(std::string_view text) {
    const std::size_t dash = text.find('-');
    const auto first = parsePictureNumber(text.substr(0, dash));
    // Without a dash the first substr takes the whole text, so "12" becomes the range 12 to 12.
    const auto last =
        dash == std::string_view::npos ? first : parsePictureNumber(text.substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    return NumberRange{*first, *last};
}

bool numberInRange(std::int64_t number, std::int32_t imageCount, bool hiddenMode) {
    return number >= 0 && (hiddenMode || number < imageCount);
}

std::string formatPictureNumber(std::int64_t number) {
    // A 64-bit number needs at most 20 characters and the terminator; 7 gives 0007 and -7 gives
    // -0007.
    char text[32];
    std::snprintf(text, sizeof text, "%.4lld", static_cast<long long>(number));
    return text;
}

}  // namespace vork
