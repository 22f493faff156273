#pragma once
// Reading PNG files without libpng: the chunks with their CRCs, the zlib
// stream through libdeflate, the five row filters and Adam7 interlacing.
// Palette pictures at 1, 2, 4 and 8 bits (with tRNS), and for truecolour use
// gray at 1 to 8 bits, gray with alpha, RGB and RGBA at 8 bits, a tRNS colour
// key included. 16-bit files are refused: an archive's colours have 8 bits.

#include "codecs/image/source_image.h"

#include <cstdint>
#include <span>

namespace vork {

// Throws UnreadablePicture for anything else, a picture larger than
// 512 x 512, a bad CRC, a damaged zlib stream or a file cut short.
SourceImage readPng(std::span<const std::uint8_t> bytes);

}  // namespace vork
