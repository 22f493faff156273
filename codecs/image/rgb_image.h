#pragma once
// A picture as 8-bit red, green, blue triples, for output that no longer fits
// a palette (a reduced picture mixes colours).

#include "archive/archive_format.h"
#include "archive/picture.h"

#include <cstdint>
#include <vector>

namespace vork {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row, top row first, R G B each
};

// The picture's width() x height() corner of the canvas in the colours of
// palette.
RgbImage toRgbImage(const Picture& picture, const ColorTable& palette);

// Fits image into a square of side pixels. An image that fits already is
// returned as it is: pixel art is never enlarged or resampled for nothing. A
// larger one keeps its aspect ratio, its longer side becoming side, and each
// new pixel is the area-weighted mean of the pixels it covers. side >= 1.
RgbImage scaleToFit(const RgbImage& image, int side);

}  // namespace vork
