/*
 * Feeds bands of canvas rows to an in-memory PNG writer and moves the bytes it produces to the
 * output file after each step, so the encoded picture never has to be held whole.
 */
#include "app/extract/sheet/png_stream.h"

#include <algorithm>

namespace vork {

PngStream::PngStream(const std::string& path, int width, std::int64_t height, bool withAlpha,
                     int compressionLevel)
    : file_(path),
      withAlpha_(withAlpha),
      png_({.width = width,
            .height = height,
            .pixels = withAlpha ? PngPixels::Rgba : PngPixels::Rgb,
            .compressionLevel = compressionLevel}) {
    writeOut();
}

void PngStream::writeRows(const RgbaCanvas& band, int rows) {
    const std::size_t rgbaRow = static_cast<std::size_t>(band.width) * 4;
    if (withAlpha_) {
        png_.addRows(band.pixels.data(), rgbaRow, rows);
    } else {
        const std::size_t pixels =
            static_cast<std::size_t>(band.width) * static_cast<std::size_t>(rows);
        // Kept as a member so later bands reuse its memory. Pixel 2 is copied from byte 8 to byte
        // 6.
        rgbRows_.resize(pixels * 3);
        for (std::size_t i = 0; i < pixels; ++i)
            std::copy_n(band.pixels.data() + i * 4, 3, rgbRows_.data() + i * 3);
        png_.addRows(rgbRows_.data(), static_cast<std::size_t>(band.width) * 3, rows);
    }
    writeOut();
}

void PngStream::finish() {
    png_.finish();
    // Ending the PNG can produce more bytes, which must reach the file before commit.
    writeOut();
    file_.commit();
}

void PngStream::writeOut() {
    file_.write(png_.bytes());
    png_.bytes().clear();
}

}  // namespace vork
