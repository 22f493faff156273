#pragma once
// A PNG written a band of rows at a time into a file that gets its name only
// once complete (or to standard output for "-"), so a picture larger than
// memory can be written.

#include "app/extract/output/output_file.h"
#include "codecs/image/rgba_canvas.h"
#include "codecs/png/png_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vork {

class PngStream {
public:
    // An 8-bit RGBA PNG of width x height, or RGB without withAlpha (the
    // canvases' alpha is then dropped), compressed at libdeflate's level
    // compressionLevel; height up to PNG's 2^31 - 1 rows. Throws StreamError
    // naming path when the file cannot be created.
    PngStream(const std::string& path, int width, std::int64_t height, bool withAlpha,
              int compressionLevel);

    // Appends the top rows of band, which is as wide as the PNG.
    void writeRows(const RgbaCanvas& band, int rows);

    // Ends the PNG once all its rows are written and puts the file in place.
    // Unless finished, nothing is left at path or beside it (standard output
    // keeps what went out).
    void finish();

    // writeRows and finish throw the StreamError of a write that failed.

private:
    void writeOut();

    OutputFile file_;
    bool withAlpha_;
    PngWriter png_;
    std::vector<std::uint8_t> rgbRows_;  // a band without its alpha
};

}  // namespace vork
