/*
 * Parses a range of picture numbers by splitting the text at its first dash and reading each side
 * strictly as a decimal number.
 */
#include "number_range.h"

#include <charconv>
#include <string_view>

namespace vork {
namespace {

std::optional<std::uint32_t> parseNumber(std::string_view text) {
    std::uint32_t value = 0;
    // Takes no sign or space and stops at the first other character, so in "1-2-3" the second part
    // "2-3" fails the end check below.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value > kHighestPictureNumber) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<NumberRange> parseNumberRange(const std::string& text) {
    const std::size_t dash = text.find('-');
    // Without a dash this is the whole text, and "7" becomes 7-7.
    const auto first = parseNumber(std::string_view(text).substr(0, dash));
    const auto last =
        dash == std::string::npos ? first : parseNumber(std::string_view(text).substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    return NumberRange{*first, *last};
}

std::string checkNumberRange(const std::string& text) {
    return parseNumberRange(text) ? std::string() : "expected A-B with 0 <= A <= B <= 2147483647";
}

}  // namespace vork
