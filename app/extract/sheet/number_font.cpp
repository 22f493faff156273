/*
 * Finds a sans-serif font, renders its ten digits to coverage bitmaps and blends them into
 * canvases. The constructor does all the fontconfig and FreeType work and copies out what it
 * needs, so both libraries' objects are gone when it returns. draw and textWidth then read only
 * the stored glyphs and change no member, which lets the threads painting a sheet share one font.
 */
#include "app/extract/sheet/number_font.h"

#include "archive/shown_text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <stdexcept>

namespace vork {
namespace {

struct FontFile {
    std::string path;
    int index = 0;  // the face inside a font collection
};

// The release function is a template argument, so the deleter is stateless and the pointer needs
// no function stored beside it.
template <typename T, void (*Release)(T*)>
struct Releaser {
    void operator()(T* object) const { Release(object); }
};

using PatternPtr = std::unique_ptr<FcPattern, Releaser<FcPattern, FcPatternDestroy>>;
using ConfigPtr = std::unique_ptr<FcConfig, Releaser<FcConfig, FcConfigDestroy>>;

FontFile findSansSerifFont() {
    const ConfigPtr config(FcInitLoadConfigAndFonts());
    const PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
    if (!config || !pattern) throw std::runtime_error("Cannot start fontconfig");
    // Both substitutions must come before FcFontMatch: the first applies the configuration's
    // rules, the second fills in properties still unset.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternPtr match(FcFontMatch(config.get(), pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        throw std::runtime_error(
            "No font found for the picture numbers (install fonts-dejavu-core)");
    }
    // The file name belongs to match, so it is copied before match is released. The index stays 0
    // if the pattern has none.
    FontFile font{reinterpret_cast<const char*>(file), 0};
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &font.index);
    return font;
}

struct FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    explicit FreeType(const FontFile& font) {
        if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("Cannot start FreeType");
        if (FT_New_Face(library, font.path.c_str(), font.index, &face) != 0) {
            // The destructor does not run after a throw here, so the library is released by hand.
            FT_Done_FreeType(library);
            throw std::runtime_error("Cannot read the font " + quotedFileName(font.path));
        }
    }
    ~FreeType() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;
};

// Porter-Duff "over" with straight alpha: color at opacity alpha (0 to 255)
// over the RGBA pixel.
void blendOver(std::uint8_t* pixel, Rgba color, unsigned alpha) {
    // under is what the old pixel still contributes. Black at alpha 128 over opaque white gives
    // under 127 and total 255, and each channel becomes 127; over a fully transparent pixel under
    // is 0 and the colour is taken unchanged.
    const unsigned under = pixel[3] * (255 - alpha) / 255;
    const unsigned total = alpha + under;
    const std::uint8_t over[3] = {color.red, color.green, color.blue};
    for (int c = 0; c < 3; ++c) {
        pixel[c] =
            static_cast<std::uint8_t>((over[c] * alpha + pixel[c] * under + total / 2) / total);
    }
    pixel[3] = static_cast<std::uint8_t>(total);
}

}  // namespace

NumberFont::NumberFont(int pixelSize) {
    const FontFile font = findSansSerifFont();
    path_ = font.path;
    const FreeType freeType(font);
    FT_Face face = freeType.face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        throw std::runtime_error("Cannot size the font " + quotedFileName(font.path));
    }
    // FreeType's metrics are in 64ths of a pixel; adding 63 before the shift rounds up, so 717
    // (about 11.2 pixels) becomes 12. The descender is negative below the baseline, hence the sign
    // change.
    ascent_ = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    descent_ = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    for (int d = 0; d < 10; ++d) {
        if (FT_Load_Char(face, FT_ULong('0' + d), FT_LOAD_RENDER) != 0) {
            throw std::runtime_error("Cannot render digits with the font " +
                                     quotedFileName(font.path));
        }
        // The next FT_Load_Char reuses this slot, so each bitmap is copied before the loop goes
        // on.
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Glyph& glyph = digits_[d];
        glyph = {slot->bitmap_left,
                 slot->bitmap_top,
                 static_cast<int>((slot->advance.x + 63) >> 6),
                 static_cast<int>(bitmap.width),
                 static_cast<int>(bitmap.rows),
                 {}};
        // Rows in FreeType's bitmap are pitch bytes apart, which can be more than width; copying
        // width bytes of each packs them as drawGlyph indexes them.
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const unsigned char* line =
                bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            glyph.coverage.insert(glyph.coverage.end(), line, line + bitmap.width);
        }
    }
}

const NumberFont::Glyph* NumberFont::glyphFor(char c) const {
    return c >= '0' && c <= '9' ? &digits_[c - '0'] : nullptr;
}

// Adds the same advances and skips the same characters as draw, so text centred by this width
// lands where expected.
int NumberFont::textWidth(const std::string& digits) const {
    int width = 0;
    for (const char c : digits) {
        if (const Glyph* glyph = glyphFor(c)) width += glyph->advance;
    }
    return width;
}

void NumberFont::draw(RgbaCanvas& canvas, int left, int top, const std::string& digits,
                      Rgba color) const {
    int pen = left;
    for (const char c : digits) {
        if (const Glyph* glyph = glyphFor(c)) {
            // top + ascent_ is the baseline, and the glyph's top counts upwards from it: with top
            // 10, ascent 12 and glyph top 9 the bitmap starts at row 13.
            drawGlyph(canvas, *glyph, pen + glyph->left, top + ascent_ - glyph->top, color);
            pen += glyph->advance;
        }
    }
}

void NumberFont::drawGlyph(RgbaCanvas& canvas, const Glyph& glyph, int left, int top, Rgba color) {
    for (int row = 0; row < glyph.rows; ++row) {
        const int y = top + row;
        for (int column = 0; column < glyph.width; ++column) {
            const int x = left + column;
            const unsigned coverage = glyph.coverage[row * glyph.width + column];
            if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) continue;
            // Coverage scales the colour's own opacity: coverage 100 with alpha 128 blends at 50.
            if (coverage != 0) blendOver(canvas.at(x, y), color, coverage * color.alpha / 255);
        }
    }
}

}  // namespace vork
