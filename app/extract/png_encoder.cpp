/*
 * Drives libpng to turn a palette-indexed picture into PNG bytes held in memory. encodePng makes
 * the writer, points its output at a local vector through appendToBuffer, converts the palette and
 * hands everything to writeChunks. A libpng error there jumps back to its setjmp and comes out as
 * false, which encodePng turns into an exception; the objects with destructors therefore live in
 * encodePng, outside the jump.
 */
#include "png_encoder.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <stdexcept>

namespace vork {
namespace {

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;

    PngWriter() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png) info = png_create_info_struct(png);
        if (!png || !info) {
            // A constructor that throws gets no destructor call, so a half-made writer is released
            // here; libpng accepts the pointer that is still null.
            png_destroy_write_struct(&png, &info);
            throw std::runtime_error("Cannot start the PNG encoder");
        }
    }
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
};

void appendToBuffer(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

std::array<png_color, kPaletteEntries> plteEntries(const ColorTable& palette) {
    std::array<png_color, kPaletteEntries> colors{};
    for (int i = 0; i < kPaletteEntries; ++i) {
        const Rgb rgb = rgbOfPaletteEntry(palette[i]);
        colors[i] = {rgb.red, rgb.green, rgb.blue};
    }
    return colors;
}

// libpng reports errors by longjmp back here, so nothing between setjmp and
// the end of this function may own resources.
bool writeChunks(const PngWriter& writer, const Picture& picture, const png_color* colors,
                 bool transparentBackground) {
    png_structp png = writer.png;
    png_infop info = writer.info;
    static const png_byte kTransparentIndexZero = 0;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
                 static_cast<png_uint_32>(picture.height()), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colors, kPaletteEntries);
    // One entry is enough, as PNG takes palette indices past the end of tRNS as opaque. It must be
    // set before png_write_info, which writes the chunk.
    if (transparentBackground) png_set_tRNS(png, info, &kTransparentIndexZero, 1, nullptr);
    png_write_info(png, info);
    for (int row = 0; row < picture.height(); ++row) {
        // Canvas rows lie kCanvasSide indices apart whatever the picture's width; libpng reads
        // only the first width() of each.
        png_write_row(png, picture.canvas.data() + row * kCanvasSide);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture, const ColorTable& palette,
                                    bool transparentBackground) {
    std::vector<std::uint8_t> out;
    const PngWriter writer;
    png_set_write_fn(writer.png, &out, appendToBuffer, nullptr);
    const auto colors = plteEntries(palette);
    if (!writeChunks(writer, picture, colors.data(), transparentBackground)) {
        throw std::runtime_error("Cannot encode the picture as PNG");
    }
    return out;
}

}  // namespace vork
