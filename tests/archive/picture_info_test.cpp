/*
 * Checks how damage to a picture is counted and turned into a list of items, first from hand-made
 * counts and then from an archive with damaged records. damageItems is tested alone;
 * readPictureInfo and pictureInfo then have to give the same kinds of items together with the
 * number, record and size.
 */
#include "archive/picture_info.h"

#include "archive/byte_source.h"
#include "tests/support/archive_fixtures.h"
#include "tools/archive_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace vork {
namespace {

using testing::solidTile;

TEST(DamageItemsTest, OneItemPerKindInTheirOrder) {
    const ImageRecord record{0, 40, chr::ImageMarker};
    struct Case {
        PictureDamage damage;
        bool cutShort;
        std::vector<DamageItem> items;
    };
    // The damage fields are, in order, the overflow flag, the tiles past the end and the tiles
    // outside the canvas. A zero count gives no item. The cut-short flag replaces the counts: 3
    // and 2 with the flag set give a single cutShort item with count 0.
    const std::vector<Case> cases = {
        {{}, false, {}},
        {{false, 3, 0}, false, {{DamageKind::tilesPastEnd, 3}}},
        {{false, 0, 2}, false, {{DamageKind::tilesOutsideCanvas, 2}}},
        {{false, 3, 2},
         false,
         {{DamageKind::tilesPastEnd, 3}, {DamageKind::tilesOutsideCanvas, 2}}},
        // The whole range is lost, reported with the record's tile count.
        {{true, 0, 0}, false, {{DamageKind::rangeOverflow, 40}}},
        {{}, true, {{DamageKind::cutShort, 0}}},
        {{false, 3, 2}, true, {{DamageKind::cutShort, 0}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(damageItems(cases[i].damage, record, cases[i].cutShort), cases[i].items);
    }
}

// Whole; a tile off the canvas's right edge; a range past the end of the
// file; a range past tile 0xFFFFFFFF.
std::vector<std::uint8_t> damagedArchive() {
    ArchiveContents contents;
    // The second tile covers columns 505 to 520, and the canvas ends at column 511.
    contents.tiles = {solidTile(0, 0, 1), solidTile(505, 0, 2)};
    contents.images = {{0, 1}, {0, 2}, {1000, 3}, {0xFFFFFFFF, 2}};
    return encodeArchive(contents);
}

TEST(PictureInfoTest, TheInfoLinesFactsAndDamageOfEachPicture) {
    const std::vector<std::uint8_t> bytes = damagedArchive();
    const MemorySource archive(bytes);
    struct Expected {
        std::uint32_t firstTile;
        std::uint32_t tileCount;
        int width;
        std::vector<DamageItem> damage;
    };
    // The width is the greatest tile x plus 17, at most 512: tile 505 would give 522 and is
    // limited to 512. The last two records reach no tile at all and fall back to 17. The
    // overflowing record reports its own tile count, 2.
    const std::vector<Expected> expected = {
        {0, 1, 17, {}},
        {0, 2, 512, {{DamageKind::tilesOutsideCanvas, 1}}},
        {1000, 3, 17, {{DamageKind::tilesPastEnd, 3}}},
        {0xFFFFFFFF, 2, 17, {{DamageKind::rangeOverflow, 2}}},
    };
    for (std::uint32_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE(n);
        // The 2 is the archive's tile count, which has to match damagedArchive().
        const PictureInfo info = readPictureInfo(archive, 2, n);
        EXPECT_EQ(info.number, n);
        EXPECT_EQ(info.record.firstTile, expected[n].firstTile);
        EXPECT_EQ(info.record.tileCount, expected[n].tileCount);
        EXPECT_EQ(info.width, expected[n].width);
        // Every tile that is placed lies at y 0, so all four heights are 0 + 17.
        EXPECT_EQ(info.height, 17);
        EXPECT_EQ(info.damage, expected[n].damage);
        EXPECT_EQ(info.damaged(), !expected[n].damage.empty());
    }
}

TEST(PictureInfoTest, APictureCutShortIsNotSearchedForDamage) {
    const std::vector<std::uint8_t> bytes = damagedArchive();
    const MemorySource archive(bytes);
    const ImageRecord record = readImageRecord(archive, 2, 1);
    // Picture 1 has a tile over the canvas edge and is assembled in full here; the flag alone says
    // it was cut short. The outside tile must then be missing from the damage, while the width
    // still comes from the assembled picture.
    const PictureInfo info =
        pictureInfo(archive, 1, record, assemblePicture(archive, record), true);
    EXPECT_EQ(info.width, 512);
    EXPECT_EQ(info.damage, (std::vector<DamageItem>{{DamageKind::cutShort, 0}}));
    EXPECT_TRUE(info.damaged());
}

}  // namespace
}  // namespace vork
