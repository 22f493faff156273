#pragma once
// A whole PNG file around image data compressed elsewhere, such as by a web
// browser, which has a zlib compressor of its own.

#include "png/png_head.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vork {

// The file of image whose image data (its rows, each behind its filter
// type) compress to zlibStream. Throws as appendPngHead does.
std::vector<std::uint8_t> pngAroundZlibStream(const PngImage& image,
                                              std::span<const std::uint8_t> zlibStream);

// Ends file, which holds a PNG's head (appendPngHead), with zlibStream as
// its image data and the IEND chunk.
void appendPngImageDataAndEnd(std::vector<std::uint8_t>& file,
                              std::span<const std::uint8_t> zlibStream);

}  // namespace vork
