#pragma once
// PNG files of 8-bit indexed, RGB or RGBA pixels, written a band of rows at a
// time: the file's bytes come out as the bands go in, so an image larger than
// memory can be written; the rows of a few MiB go into one IDAT chunk.

#include "archive_format.h"
#include "png/zlib_stream.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vork {

enum class PngPixels { Indexed, Rgb, Rgba };

struct PngImage {
    int width = 0;            // 1 to 2^24
    std::int64_t height = 0;  // 1 to 2^31 - 1
    PngPixels pixels = PngPixels::Rgb;
    const ColorTable* palette = nullptr;  // Indexed: all 256 entries go to PLTE
    bool transparentIndexZero = false;    // Indexed: a tRNS chunk for index 0
    int compressionLevel = 7;             // libdeflate's, 1 to 12
};

class PngWriter {
public:
    // Throws std::invalid_argument for a size outside those above, or an
    // indexed image without its palette.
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
