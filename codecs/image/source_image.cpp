/*
 * Finds a truecolour pixel by its number, at four bytes each.
 */
#include "codecs/image/source_image.h"

namespace vork {

Rgba SourceImage::colorAt(std::size_t pixel) const {
    const std::uint8_t* p = pixels.data() + 4 * pixel;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace vork
