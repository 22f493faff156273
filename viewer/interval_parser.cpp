/*
 * Skips leading spaces, then lets the prefix choose the reader: readHex after a hexadecimal
 * prefix, readDecimal for everything else. Both return nothing for bad input, and parseInterval
 * alone turns that into a ConversionError. The error quotes the text with its spaces, since only
 * rest is trimmed.
 */
#include "viewer/interval_parser.h"

#include "viewer/text_pattern.h"
#include "viewer/viewer_texts.h"

#include <optional>
#include <string>

namespace vork {
namespace {

constexpr std::int64_t kLargestMagnitude = 2147483648;  // of -2147483648
constexpr std::int64_t kLargestValue = 2147483647;
// A value above this already uses its top four bits, which another shift would lose. Leading zeros
// don't count: "$000000001" is 1.
constexpr std::uint32_t kRoomForAnotherHexDigit = 0x0FFFFFFF;

std::optional<int> hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// The digits after a hexadecimal prefix, or nothing when there is no prefix.
std::optional<std::string_view> hexDigits(std::string_view text) {
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        return text.substr(1);
    }
    if (text.starts_with("0x") || text.starts_with("0X")) return text.substr(2);
    return std::nullopt;
}

std::optional<std::int32_t> readHex(std::string_view digits) {
    // A prefix alone, such as "$", is not a number.
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const std::optional<int> digit = hexDigitValue(c);
        if (!digit || value > kRoomForAnotherHexDigit) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(*digit);
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> readDecimal(std::string_view text) {
    const bool negative = text.starts_with('-');
    // Only one sign is taken off; in "--5" the second fails the digit test.
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so the 64-bit product can't overflow however long the text is.
        if (magnitude > kLargestMagnitude) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // The loop lets 2147483648 through for the negative case; without a minus sign it is refused
    // here.
    if (value > kLargestValue) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t parseInterval(std::string_view text) {
    std::string_view rest = text;
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    const std::optional<std::string_view> hex = hexDigits(rest);
    const std::optional<std::int32_t> value = hex ? readHex(*hex) : readDecimal(rest);
    if (!value) throw ConversionError(fillIn(kNotAnIntegerText, "\"" + std::string(text) + "\""));
    return *value;
}

}  // namespace vork
