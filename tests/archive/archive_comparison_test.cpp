// Comparing what two archives show: pictures rendered, not record bytes.

#include "archive/archive_comparison.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

using testing::countingTile;
using testing::distinctPalette;
using testing::solidTile;

// Three pictures of different sizes, each using indices of its own:
// picture 1 uses 200 only.
ArchiveContents threePictures() {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.addPicture({solidTile(0, 0, 1), solidTile(16, 0, 2)});
    contents.addPicture({solidTile(8, 8, 200)});
    contents.addPicture({solidTile(0, 0, 9), solidTile(0, 16, 90)});
    return contents;
}

ArchiveComparison compare(const ArchiveContents& a, const ArchiveContents& b, bool hidden = false) {
    const auto first = encodeArchive(a);
    const auto second = encodeArchive(b);
    return compareArchives(MemorySource(first), MemorySource(second), hidden);
}

using Differences = std::vector<PictureDifference>;

TEST(CompareArchives, TheSamePicturesFromOtherTilesAreTheSame) {
    const ArchiveContents a = threePictures();
    ArchiveContents b;
    b.palette = a.palette;
    // Picture 0's tiles in the other order, which changes nothing where they
    // do not overlap, and unused tiles in front.
    b.tiles = {countingTile(0, 0), solidTile(16, 0, 2), solidTile(0, 0, 1)};
    b.images = {{1, 2}};
    b.addPicture({solidTile(8, 8, 200)});
    b.addPicture({solidTile(0, 0, 9), solidTile(0, 16, 90)});
    const ArchiveComparison comparison = compare(a, b);
    EXPECT_TRUE(comparison.same());
    EXPECT_EQ(comparison.firstCount, 3);
}

TEST(CompareArchives, NamesEachPictureWithWhatDiffers) {
    const ArchiveContents a = threePictures();
    ArchiveContents b = threePictures();
    b.tiles[1].pixels[17] ^= 1;  // picture 0: one pixel
    b.tiles[2].x = 9;            // picture 1: one column wider
    const ArchiveComparison comparison = compare(a, b);
    EXPECT_EQ(comparison.pictures,
              (Differences{{0, PictureChange::Pixels}, {1, PictureChange::Size}}));
    EXPECT_TRUE(comparison.palette.empty());
    EXPECT_FALSE(comparison.same());
}

TEST(CompareArchives, APaletteColourDiffersForThePicturesUsingIt) {
    const ArchiveContents a = threePictures();
    ArchiveContents b = threePictures();
    b.palette[200] ^= 0x000100;    // green, used by picture 1 alone
    b.palette[201] ^= 0x010000;    // red, used by none
    b.palette[202] ^= 0xFF000000;  // the fourth byte shows nowhere
    const ArchiveComparison comparison = compare(a, b);
    EXPECT_EQ(comparison.pictures, (Differences{{1, PictureChange::Colors}}));
    ASSERT_EQ(comparison.palette.size(), 2u);
    EXPECT_EQ(comparison.palette[0].index, 200);
    EXPECT_EQ(comparison.palette[0].first.green, a.palette[200] >> 8 & 0xFF);
    EXPECT_EQ(comparison.palette[0].second.green, b.palette[200] >> 8 & 0xFF);
    EXPECT_EQ(comparison.palette[1].index, 201);
}

TEST(CompareArchives, ALongerArchiveShowsPicturesTheOtherLacks) {
    const ArchiveContents a = threePictures();
    ArchiveContents b = threePictures();
    b.addPicture({solidTile(0, 0, 5)});
    ArchiveComparison comparison = compare(a, b);
    EXPECT_EQ(comparison.firstCount, 3);
    EXPECT_EQ(comparison.secondCount, 4);
    EXPECT_EQ(comparison.pictures, (Differences{{3, PictureChange::OnlyInSecond}}));
    comparison = compare(b, a);
    EXPECT_EQ(comparison.pictures, (Differences{{3, PictureChange::OnlyInFirst}}));
}

TEST(CompareArchives, HiddenRecordsCountOnlyWhenAsked) {
    ArchiveContents a = threePictures();
    a.images[1].marker = 0;  // counts 1; record 2 hidden
    ArchiveContents b = a;
    b.tiles[4].pixels[0] ^= 1;  // in hidden picture 2
    EXPECT_TRUE(compare(a, b).same());
    EXPECT_EQ(compare(a, b, true).pictures, (Differences{{2, PictureChange::Pixels}}));
    b.images[2].marker = 0;
    EXPECT_EQ(compare(a, b, true).pictures, (Differences{{2, PictureChange::OnlyInFirst}}));
}

}  // namespace
}  // namespace vork
