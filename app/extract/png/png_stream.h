#pragma once
// A PNG written a band of rows at a time into a file that gets its name only
// once complete (or to standard output for "-"), so a picture larger than
// memory can be written.

#include "image/rgba_canvas.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vork {

struct PngStreamState;

class PngStream {
public:
    // An 8-bit RGBA PNG of width x height, or RGB without withAlpha (the
    // canvases' alpha is then dropped); height up to PNG's 2^31 - 1 rows. Throws StreamError naming
    // path when the file cannot be created.
    PngStream(const std::string& path, int width, std::int64_t height, bool withAlpha);
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Appends the top rows of band, which is as wide as the PNG.
    void writeRows(const RgbaCanvas& band, int rows);

    // Ends the PNG once all its rows are written and puts the file in place.
    // Unless finished, nothing is left at path or beside it (standard output
    // keeps what went out).
    void finish();

    // writeRows and finish throw the StreamError of a write that failed, or
    // std::runtime_error when libpng fails.

private:
    void check(bool succeeded);

    std::unique_ptr<PngStreamState> state_;
};

}  // namespace vork
