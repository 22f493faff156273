#pragma once
// 8-bit palette PNG encoding of an assembled picture.

#include "archive_format.h"
#include "picture.h"

#include <cstdint>
#include <vector>

namespace vork {

// The picture's width() x height() corner of the canvas, its indices
// untouched, with all 256 palette entries in PLTE (the fourth byte of an
// entry is not carried). With transparentBackground a tRNS chunk makes index
// 0 fully transparent and leaves the others opaque. Throws std::runtime_error
// when the compressor cannot be set up.
std::vector<std::uint8_t> encodePng(const Picture& picture, const ColorTable& palette,
                                    bool transparentBackground);

}  // namespace vork
