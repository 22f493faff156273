#include "codecs/png/png_writer.h"

#include "codecs/png/png_chunks.h"
#include "codecs/png/row_filter.h"

#include <algorithm>
#include <stdexcept>

namespace vork {
namespace {

// Image data held back before it is compressed into an IDAT chunk: a band
// of a sheet, so that a chunk compresses far more than a row.
constexpr std::size_t kPendingLimit = 4 << 20;

}  // namespace

PngWriter::PngWriter(const PngImage& image)
    : image_(image), bytesPerPixel_(bytesPerPixelOf(image.pixels)), zlib_(image.compressionLevel) {
    appendPngHead(bytes_, image);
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
            appendIndexedRow(row, filteredRows_);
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
