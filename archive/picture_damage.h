#pragma once
// What keeps a picture from being whole as its record describes it: tiles the
// file does not hold and pixels that fall off the canvas. Assembly is not
// changed by any of this; it only tells what was lost.

#include "archive_reader.h"

#include <cstdint>

namespace vork {

struct PictureDamage {
    // first + count - 1 passes 0xFFFFFFFF: the range is empty, no tile is read.
    bool rangeOverflows = false;
    // Tiles of the range the file does not hold whole: missing altogether, or
    // with their pixels cut short by the end of the file.
    std::uint64_t tilesPastEnd = 0;
    // Tiles with pixels beyond the 512 x 512 canvas; those pixels are dropped.
    std::uint64_t tilesOutsideCanvas = 0;

    bool any() const { return rangeOverflows || tilesPastEnd != 0 || tilesOutsideCanvas != 0; }
};

PictureDamage findPictureDamage(const ByteSource& archive, const ImageRecord& record);

}  // namespace vork
