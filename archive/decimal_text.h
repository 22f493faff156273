#pragma once
// Numbers written as plain decimal digits, as picture numbers are in file
// names and on the command line: no sign, no spaces, no other base.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vork {

// At least one character, each of them 0-9.
inline bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number text's digits give, or nothing when text is not all digits or
// the number is above highest; leading zeros are allowed.
inline std::optional<std::uint32_t> parseDecimal(std::string_view text, std::uint32_t highest) {
    std::uint32_t value = 0;
    if (!allDigits(text)) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > highest) {
        return std::nullopt;
    }
    return value;
}

}  // namespace vork
