#pragma once
// Pictures as pack takes them: random ones of any shape an archive can hold,
// and the BMP file the export writes for a picture.

#include "archive/archive_format.h"
#include "archive/picture_tiling.h"

#include <cstdint>
#include <random>
#include <vector>

namespace vork::testing {

// Sparse random indices in a few random blocks; the last column and row are
// 0 unless the picture is as wide or high as the canvas.
IndexedPicture randomPicture(std::mt19937& random, int width, int height);

// What the export writes for picture with palette: header, colour table and
// bottom-up rows, byte for byte.
std::vector<std::uint8_t> exportedBmpOf(const IndexedPicture& picture, const ColorTable& palette);

// A palette of random colours, the fourth byte 0, no colour twice.
ColorTable randomPalette(std::mt19937& random);

}  // namespace vork::testing
