#include "archive/bmp_encoder.h"

#include "archive/little_endian.h"

#include <cstring>

namespace vork {
namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;

std::uint32_t paddedRowLength(int width) { return (static_cast<std::uint32_t>(width) + 3) & ~3u; }

// Writes little-endian fields one after the other.
class FieldWriter {
public:
    explicit FieldWriter(std::uint8_t* at) : at_(at) {}
    void u16(std::uint16_t value) {
        writeU16Le(at_, value);
        at_ += 2;
    }
    void u32(std::uint32_t value) {
        writeU32Le(at_, value);
        at_ += 4;
    }

private:
    std::uint8_t* at_;
};

// Sizes out to the file of a width x height picture and fills in everything
// but the pixel rows, which start at kBmpPixelDataOffset.
void writeHeaders(std::vector<std::uint8_t>& out, int width, int height,
                  const ColorTable& palette) {
    const std::uint32_t imageSize = paddedRowLength(width) * static_cast<std::uint32_t>(height);
    const std::uint32_t fileSize = kBmpPixelDataOffset + imageSize;
    out.resize(fileSize);
    FieldWriter field(out.data());

    // BITMAPFILEHEADER
    field.u16(0x4D42);  // "BM"
    field.u32(fileSize);
    field.u32(0);  // reserved
    field.u32(kBmpPixelDataOffset);

    // BITMAPINFOHEADER
    field.u32(kInfoHeaderSize);
    field.u32(static_cast<std::uint32_t>(width));
    field.u32(static_cast<std::uint32_t>(height));  // positive: bottom-up rows
    field.u16(1);                                   // planes
    field.u16(8);                                   // bits per pixel
    field.u32(0);                                   // no compression
    field.u32(imageSize);
    field.u32(kBmpPixelsPerMetre);
    field.u32(kBmpPixelsPerMetre);
    field.u32(chr::kPaletteEntries);  // colours used
    field.u32(chr::kPaletteEntries);  // important colours

    // Colour table, entries copied unchanged, fourth byte included
    for (const std::uint32_t entry : palette) field.u32(entry);
}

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
    writeHeaders(out, width, height, palette);

    // Pixel rows, the bottom row first, each followed by its zero padding
    const std::size_t rowLength = paddedRowLength(width);
    std::uint8_t* target = out.data() + kBmpPixelDataOffset;
    for (int row = height - 1; row >= 0; --row, target += rowLength) {
        std::memcpy(target, picture.canvas.data() + row * kCanvasSide,
                    static_cast<std::size_t>(width));
        std::memset(target + width, 0, rowLength - static_cast<std::size_t>(width));
    }
}

void encodeBmpInto(std::vector<std::uint8_t>& out, const TileRun& run, const ColorTable& palette) {
    TileBounds bounds;
    for (std::size_t t = 0; t < run.size(); ++t) UpdateTileBounds(bounds, run[t]);
    const int width = pictureWidth(bounds);
    const int height = pictureHeight(bounds);
    writeHeaders(out, width, height, palette);

    // What no tile covers, and the padding, stays index 0.
    const auto rowLength = static_cast<std::ptrdiff_t>(paddedRowLength(width));
    std::uint8_t* pixels = out.data() + kBmpPixelDataOffset;
    std::memset(pixels, 0, out.size() - kBmpPixelDataOffset);
    const PixelRows bottomUp{pixels + (height - 1) * rowLength, -rowLength};
    for (std::size_t t = 0; t < run.size(); ++t) placeTile(bottomUp, run[t]);
}

}  // namespace vork
