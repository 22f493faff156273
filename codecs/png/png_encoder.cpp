#include "png/png_encoder.h"

#include "png/png_writer.h"

namespace vork {
namespace {

// libdeflate's level 7 writes files no larger than zlib's default level on
// both flat sprites and dense pixels, several times faster.
constexpr int kCompressionLevel = 7;

std::vector<std::uint8_t> encodeWhole(const PngImage& image, const std::uint8_t* pixels,
                                      std::size_t stride) {
    PngWriter writer(image);
    writer.addRows(pixels, stride, static_cast<int>(image.height));
    writer.finish();
    return std::move(writer.bytes());
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture, const ColorTable& palette,
                                    bool transparentBackground) {
    return encodeWhole({.width = picture.width(),
                        .height = picture.height(),
                        .pixels = PngPixels::Indexed,
                        .palette = &palette,
                        .transparentIndexZero = transparentBackground,
                        .compressionLevel = kCompressionLevel},
                       picture.canvas.data(), kCanvasSide);
}

std::vector<std::uint8_t> encodeRgbPng(const RgbImage& image) {
    return encodeWhole({.width = image.width,
                        .height = image.height,
                        .pixels = PngPixels::Rgb,
                        .compressionLevel = kCompressionLevel},
                       image.pixels.data(), static_cast<std::size_t>(image.width) * 3);
}

}  // namespace vork
