#pragma once
// The digits of picture numbers in the system's sans-serif font, found
// through fontconfig and rendered by FreeType once, then copied wherever a
// number is drawn.

#include "codecs/image/rgba_canvas.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vork {

class NumberFont {
public:
    // Throws std::runtime_error when no font is found or FreeType fails.
    explicit NumberFont(int pixelSize);

    // The font file the digits come from.
    const std::string& path() const { return path_; }

    // The width text takes, and the height of a line (ascent and descent).
    int textWidth(const std::string& digits) const;
    int lineHeight() const { return ascent_ + descent_; }

    // Draws digits with the top of their line at left, top, blending color
    // into canvas by each glyph pixel's coverage; pixels past the canvas's
    // edges are left out. Characters other than digits are skipped.
    void draw(RgbaCanvas& canvas, int left, int top, const std::string& digits, Rgba color) const;

private:
    struct Glyph {
        int left = 0;     // from the pen position to the bitmap
        int top = 0;      // from the baseline up to the bitmap's top row
        int advance = 0;  // pen movement
        int width = 0;
        int rows = 0;
        std::vector<std::uint8_t> coverage;  // width x rows, 0 to 255
    };

    const Glyph* glyphFor(char c) const;
    static void drawGlyph(RgbaCanvas& canvas, const Glyph& glyph, int left, int top, Rgba color);

    std::string path_;
    std::array<Glyph, 10> digits_;
    int ascent_ = 0;
    int descent_ = 0;
};

}  // namespace vork
