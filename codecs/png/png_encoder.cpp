/*
 * Turns whole pictures into PNG bytes in memory. encodePng makes the head and the raw image data
 * first, compresses the data and then wraps it, while encodeRgbPng hands its rows to a PngWriter.
 * Both use the same compression level.
 */
#include "codecs/png/png_encoder.h"

#include "codecs/png/compressed_png.h"
#include "codecs/png/png_rendering.h"
#include "codecs/png/png_writer.h"
#include "codecs/png/zlib_stream.h"

namespace vork {
namespace {

// libdeflate's level 7 writes files no larger than zlib's default level on
// both flat sprites and dense pixels, several times faster.
constexpr int kCompressionLevel = 7;

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture, const ColorTable& palette,
                                    bool transparentBackground) {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> imageData;
    // Fills both buffers: file receives the part before the compressed data, imageData what the
    // compressor takes.
    appendIndexedPngStart(file, imageData, picture, palette, transparentBackground);
    std::vector<std::uint8_t> zlibStream;
    compressPictureData(imageData, zlibStream);
    appendPngImageDataAndEnd(file, zlibStream);
    return file;
}

std::vector<std::uint8_t> encodeRgbPng(const RgbImage& image) {
    PngWriter writer({.width = image.width,
                      .height = image.height,
                      .pixels = PngPixels::Rgb,
                      .compressionLevel = kCompressionLevel});
    // The second argument is the size of a row: three bytes per pixel, with no padding between
    // rows.
    writer.addRows(image.pixels.data(), static_cast<std::size_t>(image.width) * 3, image.height);
    writer.finish();
    // Moves the bytes out of the local writer, which saves a copy of the file.
    return std::move(writer.bytes());
}

void compressPictureData(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
    ZlibStream(kCompressionLevel).append(data, true, out);
}

}  // namespace vork
