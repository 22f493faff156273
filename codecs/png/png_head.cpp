/*
 * Writes the part of a PNG that comes before its image data: signature, IHDR and, for indexed
 * pixels, PLTE and perhaps tRNS. appendPngHead checks the image before it appends anything, then
 * calls one helper per chunk in the order the format requires. The pixel kind decides both the
 * colour type in the header and, through bytesPerPixelOf, the size of a pixel.
 */
#include "codecs/png/png_head.h"

#include "archive/color.h"
#include "codecs/png/png_chunks.h"

#include <stdexcept>

namespace vork {
namespace {

constexpr std::int64_t kLargestDimension = 0x7FFFFFFF;
constexpr std::int64_t kWidestImage = 1 << 24;
constexpr std::uint8_t kBitDepth = 8;

// PNG's colour types: 3 for palette indices, 6 for RGB with alpha, 2 for plain RGB, which is also
// what the default label gives.
std::uint8_t colorTypeOf(PngPixels pixels) {
    switch (pixels) {
        case PngPixels::Indexed:
            return 3;
        case PngPixels::Rgba:
            return 6;
        default:
            return 2;
    }
}

void appendHeader(std::vector<std::uint8_t>& out, const PngImage& image) {
    const std::size_t start = beginChunk(out, "IHDR");
    appendU32Be(out, static_cast<std::uint32_t>(image.width));
    appendU32Be(out, static_cast<std::uint32_t>(image.height));
    // compression method, filter method and interlace method are all 0
    out.insert(out.end(), {kBitDepth, colorTypeOf(image.pixels), 0, 0, 0});
    endChunk(out, start);
}

// Every entry's colour; the fourth byte of an entry is not carried.
void appendPalette(std::vector<std::uint8_t>& out, const ColorTable& palette) {
    const std::size_t start = beginChunk(out, "PLTE");
    for (const PaletteEntry entry : palette) {
        const Rgb rgb = rgbOfPaletteEntry(entry);
        out.insert(out.end(), {rgb.red, rgb.green, rgb.blue});
    }
    endChunk(out, start);
}

// One alpha value, 0, for index 0; the entries it leaves out are opaque.
void appendTransparentIndexZero(std::vector<std::uint8_t>& out) {
    const std::size_t start = beginChunk(out, "tRNS");
    out.push_back(0);
    endChunk(out, start);
}

}  // namespace

// Has to agree with colorTypeOf: at 8 bits a channel, types 3, 6 and 2 take 1, 4 and 3 bytes.
std::size_t bytesPerPixelOf(PngPixels pixels) {
    switch (pixels) {
        case PngPixels::Indexed:
            return 1;
        case PngPixels::Rgba:
            return 4;
        default:
            return 3;
    }
}

void appendPngHead(std::vector<std::uint8_t>& out, const PngImage& image) {
    // Both checks stand before the first insert, so out is unchanged when they throw. The range
    // also makes the casts to 32 bits in appendHeader lossless.
    if (image.width < 1 || image.width > kWidestImage || image.height < 1 ||
        image.height > kLargestDimension)
        throw std::invalid_argument(
            "A PNG is written with 1 to 16777216 columns and 1 to 2147483647 rows");
    if (image.pixels == PngPixels::Indexed && !image.palette)
        throw std::invalid_argument("An indexed PNG needs its palette");
    out.insert(out.end(), kPngSignature.begin(), kPngSignature.end());
    appendHeader(out, image);
    if (image.pixels == PngPixels::Indexed) {
        // PLTE has to precede tRNS, whose values refer to its entries. For other pixel kinds,
        // palette and transparentIndexZero are ignored.
        appendPalette(out, *image.palette);
        if (image.transparentIndexZero) appendTransparentIndexZero(out);
    }
}

}  // namespace vork
