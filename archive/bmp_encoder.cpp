#include "bmp_encoder.h"

#include "little_endian.h"

#include <cassert>
#include <cstring>

namespace vork {
namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;

std::uint32_t paddedRowLength(int width) { return (static_cast<std::uint32_t>(width) + 3) & ~3u; }

}  // namespace

std::vector<std::uint8_t> encodeBmp(const Picture& picture, const ColorTable& palette) {
    std::vector<std::uint8_t> out;
    encodeBmpInto(out, picture, palette);
    return out;
}

void encodeBmpInto(std::vector<std::uint8_t>& out, const Picture& picture,
                   const ColorTable& palette) {
    const int width = picture.width();
    const int height = picture.height();
    const std::uint32_t rowLength = paddedRowLength(width);
    const std::uint32_t imageSize = rowLength * static_cast<std::uint32_t>(height);
    const std::uint32_t fileSize = kBmpPixelDataOffset + imageSize;

    out.clear();
    out.reserve(fileSize);

    // BITMAPFILEHEADER
    appendU16Le(out, 0x4D42);  // "BM"
    appendU32Le(out, fileSize);
    appendU32Le(out, 0);  // reserved
    appendU32Le(out, kBmpPixelDataOffset);

    // BITMAPINFOHEADER
    appendU32Le(out, kInfoHeaderSize);
    appendU32Le(out, static_cast<std::uint32_t>(width));
    appendU32Le(out, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
    appendU16Le(out, 1);                                   // planes
    appendU16Le(out, 8);                                   // bits per pixel
    appendU32Le(out, 0);                                   // no compression
    appendU32Le(out, imageSize);
    appendU32Le(out, kBmpPixelsPerMetre);
    appendU32Le(out, kBmpPixelsPerMetre);
    appendU32Le(out, kPaletteEntries);  // colours used
    appendU32Le(out, kPaletteEntries);  // important colours

    // Colour table, entries copied unchanged, fourth byte included
    for (const std::uint32_t entry : palette) appendU32Le(out, entry);

    // Pixel rows, the bottom row first, each followed by its zero padding
    out.resize(fileSize);
    std::uint8_t* target = out.data() + kBmpPixelDataOffset;
    for (int row = height - 1; row >= 0; --row, target += rowLength) {
        std::memcpy(target, picture.canvas.data() + row * kCanvasSide,
                    static_cast<std::size_t>(width));
    }

    assert(out.size() == fileSize);
}

}  // namespace vork
