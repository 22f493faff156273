#pragma once
// The two byte orders of colour in the program, and every conversion between
// them. The window's colours (the user background) are TColors, 0x00BBGGRR;
// a palette entry is the little-endian word the archive and the BMP colour
// table hold (bytes blue, green, red, fourth byte), 0x00RRGGBB when the
// fourth byte is 0.

#include <cstdint>
#include <cstdio>
#include <string>

namespace vork {

using TColor = std::uint32_t;
using PaletteEntry = std::uint32_t;

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

constexpr TColor tColorFromRgb(Rgb rgb) {
    return static_cast<TColor>(rgb.red) | static_cast<TColor>(rgb.green) << 8 |
           static_cast<TColor>(rgb.blue) << 16;
}

constexpr Rgb rgbOfTColor(TColor color) {
    return {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
            static_cast<std::uint8_t>(color >> 16)};
}

// The colour a number 0xRRGGBB names, as colours are written in hexadecimal
// text (RRGGBB); bits above the 24 are left out.
constexpr Rgb rgbOfRrggbb(std::uint32_t rrggbb) {
    return {static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
            static_cast<std::uint8_t>(rrggbb)};
}

// The fourth byte is not a colour: it is left out.
constexpr Rgb rgbOfPaletteEntry(PaletteEntry entry) { return rgbOfRrggbb(entry); }

// The entry with the fourth byte 0.
constexpr PaletteEntry paletteEntryFromRgb(Rgb rgb) {
    return static_cast<PaletteEntry>(rgb.red) << 16 | static_cast<PaletteEntry>(rgb.green) << 8 |
           rgb.blue;
}

constexpr PaletteEntry paletteEntryFromTColor(TColor color) {
    return paletteEntryFromRgb(rgbOfTColor(color));
}

// "#RRGGBB", as reports show a colour.
inline std::string rrggbbText(Rgb rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
    return text;
}

}  // namespace vork
