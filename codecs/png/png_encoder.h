#pragma once
// Whole pictures as PNG bytes: an assembled picture in its palette, and a
// picture in RGB; and the compressor of the programs' picture files.

#include "archive/archive_format.h"
#include "archive/picture.h"
#include "codecs/image/rgb_image.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vork {

// The picture's width() x height() corner of the canvas as an 8-bit palette
// PNG, its indices untouched, with all 256 palette entries in PLTE (the
// fourth byte of an entry is not carried). With transparentBackground a tRNS
// chunk makes index 0 fully transparent and leaves the others opaque. Throws
// std::runtime_error when the compressor cannot be set up.
std::vector<std::uint8_t> encodePng(const Picture& picture, const ColorTable& palette,
                                    bool transparentBackground);

// An 8-bit RGB PNG of image. Throws std::runtime_error when the compressor
// cannot be set up.
std::vector<std::uint8_t> encodeRgbPng(const RgbImage& image);

// Appends one whole zlib stream of data to out, by libdeflate at the level
// of every PNG the programs write: their ZlibCompressor. Throws
// std::runtime_error when the compressor cannot be set up.
void compressPictureData(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);

}  // namespace vork
