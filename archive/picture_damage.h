#pragma once
// What keeps a picture from being whole as its record describes it: tiles the
// file does not hold and pixels that fall off the canvas. Assembly is not
// changed by any of this; it only tells what was lost, as facts and as the
// list of items each front end words itself.

#include "archive/archive_reader.h"

#include <cstdint>
#include <vector>

namespace vork {

struct PictureDamage {
    // first + count - 1 passes 0xFFFFFFFF: the range is empty, no tile is read.
    bool rangeOverflows = false;
    // Tiles of the range the file does not hold whole: missing altogether, or
    // with their pixels cut short by the end of the file.
    std::uint64_t tilesPastEnd = 0;
    // Tiles with pixels beyond the 512 x 512 canvas; those pixels are dropped.
    std::uint64_t tilesOutsideCanvas = 0;
};

PictureDamage findPictureDamage(const ByteSource& archive, const ImageRecord& record);

enum class DamageKind {
    rangeOverflow,       // tiles: the record's tile count, none of them read
    tilesPastEnd,        // tiles: those the file does not hold whole
    tilesOutsideCanvas,  // tiles: those with pixels off the canvas
    cutShort,            // the picture was read only as far as a budget reached
};

struct DamageItem {
    DamageKind kind = DamageKind::rangeOverflow;
    std::uint64_t tiles = 0;
    bool operator==(const DamageItem&) const = default;
};

// One item for each kind of damage found, in the order of DamageKind; empty
// for a whole picture. A picture cutShort was not read whole, so its damage
// was not looked for: its one item says so.
std::vector<DamageItem> damageItems(const PictureDamage& damage, const ImageRecord& record,
                                    bool cutShort = false);

}  // namespace vork
