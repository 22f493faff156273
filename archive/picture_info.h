#pragma once
// What info tells of one picture: the facts of its line (number, first tile,
// tile count, width, height) and its damage, which each front end words.

#include "archive/archive_reader.h"
#include "archive/byte_source.h"
#include "archive/picture.h"
#include "archive/picture_damage.h"

#include <cstdint>
#include <vector>

namespace vork {

struct PictureInfo {
    std::uint32_t number = 0;
    ImageRecord record;  // first tile and tile count
    int width = 0;
    int height = 0;
    std::vector<DamageItem> damage;

    bool damaged() const { return !damage.empty(); }
};

// Picture number, whose record was assembled as picture: whole, or cutShort
// by a read budget, when its damage is not looked for.
PictureInfo pictureInfo(const ByteSource& archive, std::uint32_t number, const ImageRecord& record,
                        const Picture& picture, bool cutShort = false);

// Picture number of an archive of tileCount tiles, read and assembled whole.
PictureInfo readPictureInfo(const ByteSource& archive, std::uint32_t tileCount,
                            std::uint32_t number);

}  // namespace vork
