/*
 * Reads a colour as hexadecimal text and swaps its red and blue bytes, with the check built on the
 * same parse.
 */
#include "background_color.h"

#include <charconv>

namespace vork {

std::optional<std::uint32_t> parseBackgroundColor(const std::string& text) {
    std::uint32_t rgb = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, rgb, 16);
    // from_chars stops at the first non-digit and accepts shorter text, hence both extra tests.
    if (text.size() != 6 || error != std::errc() || stop != end) return std::nullopt;
    const std::uint32_t red = rgb >> 16;
    const std::uint32_t green = (rgb >> 8) & 0xFF;
    const std::uint32_t blue = rgb & 0xFF;
    // "FF8000" becomes 0x0080FF.
    return (blue << 16) | (green << 8) | red;
}

std::string checkBackgroundColor(const std::string& text) {
    return parseBackgroundColor(text) ? std::string() : "expected RRGGBB, six hexadecimal digits";
}

}  // namespace vork
