#pragma once
// PNG files of 8-bit indexed, RGB or RGBA pixels, written a band of rows at a
// time: the file's bytes come out as the bands go in, so an image larger than
// memory can be written; the rows of a few MiB go into one IDAT chunk.

#include "codecs/png/png_head.h"
#include "codecs/png/zlib_stream.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vork {

class PngWriter {
public:
    // Throws as appendPngHead does.
    explicit PngWriter(const PngImage& image);

    // Takes the next rowCount rows, each stride bytes after the one before
    // and holding width pixels of one byte (Indexed), three or four.
    void addRows(const std::uint8_t* firstRow, std::size_t stride, int rowCount);

    // Ends the image once all its rows are added. Throws std::logic_error
    // if rows are missing.
    void finish();

    // The file's bytes made so far and not yet taken: the owner writes them
    // out and clears them whenever it likes.
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    void appendImageData(bool last);

    PngImage image_;
    std::size_t bytesPerPixel_;
    ZlibStream zlib_;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> filteredRows_;  // what the next IDAT compresses
    std::vector<std::uint8_t> previousRow_;   // unfiltered, for the filters
    std::int64_t rowsAdded_ = 0;
};

}  // namespace vork
