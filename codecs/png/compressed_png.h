#pragma once
// The end of a PNG file around image data compressed elsewhere, such as by a
// web browser, which has a zlib compressor of its own.

#include <cstdint>
#include <span>
#include <vector>

namespace vork {

// Ends file, which holds a PNG's head (appendPngHead), with zlibStream as
// its image data and the IEND chunk.
void appendPngImageDataAndEnd(std::vector<std::uint8_t>& file,
                              std::span<const std::uint8_t> zlibStream);

}  // namespace vork
