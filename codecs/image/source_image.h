#pragma once
// A picture as an image file holds it, before its colours are matched to an
// archive's palette.

#include "codecs/image/rgba.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vork {

struct SourceImage {
    int width = 0;
    int height = 0;
    // Indexed: one palette index per pixel, and the file's colour table
    // (which an index may run past: a fault left to whoever matches the
    // colours). Otherwise four bytes per pixel, red, green, blue, alpha, and
    // no palette.
    bool indexed = true;
    std::vector<std::uint8_t> pixels;  // top row first
    std::vector<Rgba> palette;

    Rgba colorAt(std::size_t pixel) const;  // truecolour pictures only
};

// The largest picture a reader takes: nothing larger can be packed.
inline constexpr int kLargestSourceSide = 512;

// A file that is no picture the readers take, or a damaged one. what() is a
// phrase that follows the file's name ("is a BMP compressed with RLE; ...").
class UnreadablePicture : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vork
