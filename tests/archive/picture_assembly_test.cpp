/*
 * Encodes small archives in memory, assembles pictures from their tile ranges and checks single
 * pixels, the size and the bounds. The placement cases share one parameterized test, while the
 * other tests cut the file, overflow the range or run past one read. The last test reuses one
 * Picture and one BMP buffer across several pictures and compares them with fresh ones.
 */
#include "archive/bmp_encoder.h"
#include "archive/picture.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vork {
namespace {

using testing::countingTile;
using testing::distinctPalette;
using testing::solidTile;

// Picture 0 of contents.
Picture assemble(const ArchiveContents& contents) {
    const auto bytes = encodeArchive(contents);
    const MemorySource archive(bytes);
    // The image table lies behind the tiles, so the tile count has to be read before record 0 can
    // be found.
    return assemblePicture(archive,
                           readImageRecord(archive, readTileCount(archive).value_or(0), 0));
}

struct PixelProbe {
    int column, row;
    std::uint8_t index;
};

struct PlacementCase {
    const char* name;
    std::vector<TileData> tiles;
    int width, height;
    std::vector<PixelProbe> probes;
};

// gtest finds this overload through the namespace of PlacementCase, so it has to stay beside the
// struct. Failures then show the case's name instead of its raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class TilePlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TilePlacementTest, EachTileLandsAtItsPositionOverTheEarlierOnes) {
    const PlacementCase& c = GetParam();
    ArchiveContents contents;
    contents.addPicture(c.tiles);
    const Picture picture = assemble(contents);

    EXPECT_EQ(picture.width(), c.width);
    EXPECT_EQ(picture.height(), c.height);
    for (const PixelProbe& probe : c.probes) {
        EXPECT_EQ(picture.at(probe.column, probe.row), probe.index)
            << probe.column << "," << probe.row;
    }
}

// The size is the greatest tile position plus 17, although a tile covers just 16 pixels, so column
// 64 and row 56 of the first case stay 0. A counting tile holds start + 16 * row + column, with
// start 1 unless given: pixel (11, 0) is 12 and pixel (0, 15) is 241. In the clipped case the tile
// at 0xFFFF draws nothing but still counts for the size; without it the height would be 490 + 17 =
// 507, not 512.
INSTANTIATE_TEST_SUITE_P(
    Cases, TilePlacementTest,
    ::testing::Values(
        PlacementCase{"AtTheirAbsolutePositions",
                      {solidTile(32, 40, 9), solidTile(48, 40, 10)},
                      48 + 17,
                      40 + 17,
                      {{31, 40, 0}, {32, 39, 0}, {32, 40, 9}, {63, 55, 10}, {64, 56, 0}}},
        PlacementCase{"LaterOverEarlier",
                      {solidTile(0, 0, 5), solidTile(8, 8, 6), solidTile(4, 4, 7)},
                      8 + 17,
                      8 + 17,
                      {{0, 0, 5}, {4, 4, 7}, {19, 19, 7}, {20, 20, 6}}},
        // Index 0 is a colour like any other when placing: it is not
        // see-through.
        PlacementCase{"IndexZeroOverAnEarlierTile",
                      {solidTile(0, 0, 5), countingTile(0, 0, 0)},
                      17,
                      17,
                      {{0, 0, 0}, {1, 0, 1}, {0, 1, 16}}},
        PlacementCase{"ClippedAtTheCanvasEdges",
                      {countingTile(500, 490), solidTile(0xFFFF, 0xFFFF, 3)},
                      512,
                      512,
                      {{511, 490, 1 + 11}, {500, 505, 1 + 16 * 15}, {511, 511, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The tiles from 2 on are in the file: only the rule keeps them off.
TEST(AssemblePicture, ARangePassingTileFFFFFFFFIsEmptyThoughItsTilesAreInTheFile) {
    ArchiveContents contents;
    contents.tiles = {solidTile(0, 0, 1), solidTile(0, 0, 2), solidTile(16, 16, 3),
                      solidTile(32, 0, 4)};
    // First tile 2 plus 0xFFFFFFFF tiles does not fit in 32 bits; the sum would wrap to 1.
    contents.images = {{2, 0xFFFFFFFF, chr::ImageMarker}};
    const Picture picture = assemble(contents);

    // With no tile placed the picture still has the smallest size, the same as for one tile at (0,
    // 0).
    EXPECT_EQ(picture.width(), 17);
    EXPECT_EQ(picture.height(), 17);
    // Counts over the whole canvas, so a tile drawn outside the 17 x 17 picture would be noticed
    // too.
    EXPECT_EQ(std::count(picture.canvas.begin(), picture.canvas.end(), 0),
              kCanvasSide * kCanvasSide);
}

TEST(AssemblePicture, PixelsCutByTheEndOfTheFileLeaveTheCanvasAlone) {
    ArchiveContents contents;
    contents.tiles = {solidTile(0, 0, 4), countingTile(0, 0)};
    auto bytes = encodeArchive(contents);
    // A tile is 4 bytes of position followed by one byte per pixel, row by row, so 20 pixel bytes
    // make 16 + 4.
    bytes.resize(tileOffset(1) + 4 + 20);  // row 0 and four pixels of row 1
    // The cut also removes the image table, so the record is given by hand instead of being read
    // from the file.
    const Picture picture = assemblePicture(MemorySource(bytes), {0, 2, chr::ImageMarker});

    // The second tile counts from 1: pixel (15, 0) is 1 + 15 and pixel (3, 1) is 1 + 16 + 3. Pixel
    // (4, 1) was cut off and keeps the 4 of the tile beneath.
    EXPECT_EQ(picture.at(15, 0), 16);
    EXPECT_EQ(picture.at(3, 1), 20);
    EXPECT_EQ(picture.at(4, 1), 4);
    EXPECT_EQ(picture.width(), 17);
}

// Tiles are read a stretch at a time; the stretches must join up, also when a
// damaged count runs far past the end of the file.
TEST(AssemblePicture, LongRunsAreReadInStretchesThatJoinUp) {
    ArchiveContents contents;
    // Marked tiles sit on both sides of the first seam, at kTilesPerRead - 1 and kTilesPerRead,
    // and at the very end. A tile skipped or read twice where two reads meet would shift or lose
    // one of them. The filler tiles all lie at (0, 0), away from the pixels checked.
    contents.tiles.assign(kTilesPerRead + 2, solidTile(0, 0, 1));
    contents.tiles[kTilesPerRead - 1] = solidTile(16, 0, 2);
    contents.tiles[kTilesPerRead] = solidTile(32, 0, 3);
    contents.tiles.back() = solidTile(100, 200, 4);
    const auto bytes = encodeArchive(contents);

    // With the huge count the palette and table bytes that follow are read as
    // tiles too; being zeros they only touch the corner at (0, 0).
    for (const std::uint32_t count :
         {static_cast<std::uint32_t>(contents.tiles.size()), 0xFFFFFFFFu}) {
        // Starting at tile 0, the huge count ends at exactly 0xFFFFFFFF, which still fits in 32
        // bits. The range is therefore drawn as far as the file goes, not treated as empty.
        const Picture picture = assemblePicture(MemorySource(bytes), {0, count, chr::ImageMarker});
        EXPECT_EQ(picture.at(16, 0), 2) << count;
        EXPECT_EQ(picture.at(32, 0), 3) << count;
        EXPECT_EQ(picture.at(100, 200), 4) << count;
        // The bounds hold tile positions, not pixel edges: the tile at x 100 reaches column 115,
        // yet maxX is 100.
        EXPECT_EQ(picture.bounds.maxX, 100) << count;
        EXPECT_EQ(picture.bounds.maxY, 200) << count;
    }
}

// A Picture and a BMP buffer kept from one picture to the next must give what
// fresh ones give, whatever the picture before covered.
TEST(AssemblePicture, AKeptPictureAndBufferGiveWhatFreshOnesGive) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    // The tile at 495 brings the size to 495 + 17 = 512, so this picture uses the full canvas and
    // leaves the most behind for the next one.
    const std::uint32_t wholeCanvas =
        contents.addPicture({countingTile(0, 0), countingTile(495, 495, 7), solidTile(240, 0, 9)});
    const std::uint32_t pastTheEdges =
        contents.addPicture({countingTile(500, 3), countingTile(3, 505), solidTile(600, 600, 5)});
    const std::uint32_t oneTile = contents.addPicture({solidTile(0, 0, 3)});
    // The width is 34 + 17 = 51. BMP rows are padded to a multiple of four bytes, so these rows
    // need filler, where old buffer bytes could show through.
    const std::uint32_t oddWidth = contents.addPicture({countingTile(34, 20, 11)});
    const auto bytes = encodeArchive(contents);
    const MemorySource archive(bytes);
    const auto record = [&](std::uint32_t number) {
        return readImageRecord(archive, readTileCount(archive).value_or(0), number);
    };

    Picture kept;
    std::vector<std::uint8_t> keptBmp;
    // Small pictures follow large ones and the other way round, so leftovers and wrong buffer
    // sizes would both show. The repeated numbers check that a picture comes out the same after
    // different predecessors.
    for (const std::uint32_t number :
         {wholeCanvas, oneTile, pastTheEdges, oddWidth, wholeCanvas, oddWidth}) {
        assemblePictureInto(kept, archive, record(number));
        encodeBmpInto(keptBmp, kept, contents.palette);
        const Picture fresh = assemblePicture(archive, record(number));
        // Compares the full canvas, including the part beyond the picture's size, since a later,
        // larger picture would reveal stale pixels there.
        EXPECT_EQ(kept.canvas, fresh.canvas) << number;
        EXPECT_EQ(kept.width(), fresh.width()) << number;
        EXPECT_EQ(kept.height(), fresh.height()) << number;
        EXPECT_EQ(keptBmp, encodeBmp(fresh, contents.palette)) << number;
    }
}

}  // namespace
}  // namespace vork
