#include "png/png_writer.h"

#include "color.h"
#include "png/png_chunks.h"
#include "png/row_filter.h"

#include <algorithm>
#include <stdexcept>

namespace vork {
namespace {

constexpr std::int64_t kLargestDimension = 0x7FFFFFFF;
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kFilterNone = 0;
// Image data held back before it is compressed into an IDAT chunk: a band
// of a sheet, so that a chunk compresses far more than a row.
constexpr std::size_t kPendingLimit = 4 << 20;
constexpr std::int64_t kWidestImage = 1 << 24;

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

PngWriter::PngWriter(const PngImage& image)
    : image_(image), bytesPerPixel_(bytesPerPixelOf(image.pixels)), zlib_(image.compressionLevel) {
    if (image.width < 1 || image.width > kWidestImage || image.height < 1 ||
        image.height > kLargestDimension)
        throw std::invalid_argument(
            "A PNG is written with 1 to 16777216 columns and 1 to 2147483647 rows");
    if (image.pixels == PngPixels::Indexed && !image.palette)
        throw std::invalid_argument("An indexed PNG needs its palette");
    bytes_.assign(kPngSignature.begin(), kPngSignature.end());
    appendHeader(bytes_, image);
    if (image.pixels == PngPixels::Indexed) {
        appendPalette(bytes_, *image.palette);
        if (image.transparentIndexZero) appendTransparentIndexZero(bytes_);
    }
}

void PngWriter::addRows(const std::uint8_t* firstRow, std::size_t stride, int rowCount) {
    const std::size_t rowBytes = static_cast<std::size_t>(image_.width) * bytesPerPixel_;
    // Grown once, not by doubling: each doubling of a buffer this large
    // would map fresh pages.
    filteredRows_.reserve(
        std::min(filteredRows_.size() + (rowBytes + 1) * static_cast<std::size_t>(rowCount),
                 kPendingLimit + rowBytes + 1));
    for (int i = 0; i < rowCount; ++i) {
        if (filteredRows_.size() >= kPendingLimit) appendImageData(false);
        const std::span row(firstRow + static_cast<std::size_t>(i) * stride, rowBytes);
        if (image_.pixels == PngPixels::Indexed) {
            // Palette indices are no quantities, so predicting them from
            // their neighbours rarely pays.
            filteredRows_.push_back(kFilterNone);
            filteredRows_.insert(filteredRows_.end(), row.begin(), row.end());
        } else {
            appendFilteredRow(row, previousRow_, bytesPerPixel_, filteredRows_);
            previousRow_.assign(row.begin(), row.end());
        }
    }
    rowsAdded_ += rowCount;
}

void PngWriter::finish() {
    if (rowsAdded_ != image_.height) throw std::logic_error("The PNG's rows are not all added");
    appendImageData(true);
    endChunk(bytes_, beginChunk(bytes_, "IEND"));
}

// Compresses straight into one IDAT chunk: held-back rows and the row that
// passed the limit stay far below a chunk's largest length.
void PngWriter::appendImageData(bool last) {
    const std::size_t start = beginChunk(bytes_, "IDAT");
    zlib_.append(filteredRows_, last, bytes_);
    filteredRows_.clear();
    endChunk(bytes_, start);
}

}  // namespace vork
