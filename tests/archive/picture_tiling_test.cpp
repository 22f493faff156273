// Cutting pictures into tiles: every picture an archive can hold comes back
// exactly from its tiles, with no tile more than the grid needs; the others
// are refused with the first pixel at fault.

#include "archive/picture_tiling.h"
#include "archive/rendered_picture.h"
#include "tests/support/archive_fixtures.h"
#include "tests/support/picture_fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace vork {
namespace {

using testing::randomPicture;

// Goes the whole way through an encoded archive and the renderer, so the tiles are judged by what
// a reader of the file would see. No background is given, which leaves the archive's own palette
// entry 0 in place.
IndexedPicture shownBy(const std::vector<TileData>& tiles) {
    ArchiveContents contents;
    contents.addPicture(tiles);
    const auto bytes = encodeArchive(contents);
    return indexedPictureOf(renderPicture(MemorySource(bytes), 0, std::nullopt).picture);
}

// Every tile but the one added for the size holds a non-zero pixel in the
// 16 x 16 cell of the grid it stands for.
void expectNoTileMoreThanNeeded(const IndexedPicture& picture, const std::vector<TileData>& tiles) {
    int withoutOwnPixel = 0;
    for (const TileData& tile : tiles) {
        // A tile off the 16-pixel grid is one moved back to lie flush with the far edge, and it
        // stands for the next cell. In a picture 40 wide that tile is at 40 - 17 = 23 and stands
        // for the cell at 23 / 16 = 1, plus 1, times 16 = 32.
        const int cellX =
            tile.x % chr::kTileSide == 0 ? tile.x : (tile.x / chr::kTileSide + 1) * chr::kTileSide;
        const int cellY =
            tile.y % chr::kTileSide == 0 ? tile.y : (tile.y / chr::kTileSide + 1) * chr::kTileSide;
        bool own = false;
        // The moved tile overlaps the cell before it, so the search covers just the part inside
        // its own cell. For the tile at 23 that is columns 32 to 38, as the tile ends before its
        // cell does.
        for (int y = cellY; y < std::min(cellY + chr::kTileSide, tile.y + chr::kTileSide); ++y) {
            for (int x = cellX; x < std::min(cellX + chr::kTileSide, tile.x + chr::kTileSide);
                 ++x) {
                own = own || picture.at(x, y) != 0;
            }
        }
        withoutOwnPixel += own ? 0 : 1;
    }
    // One tile may be without a pixel of its own: the size comes from the farthest tile position,
    // so an empty far corner can still need a tile to hold the size.
    EXPECT_LE(withoutOwnPixel, 1);
}

void expectRoundTrip(const IndexedPicture& picture) {
    // The message is evaluated on failure alone, when the optional holds a text, so dereferencing
    // it is valid there. A failed ASSERT leaves this helper but not the calling test, whose loop
    // goes on.
    ASSERT_FALSE(findShapeFault(picture)) << *findShapeFault(picture);
    const std::vector<TileData> tiles = cutIntoTiles(picture);
    const IndexedPicture back = shownBy(tiles);
    // The sizes go first because pixels is a flat list of rows: the same bytes mean another
    // picture at another width.
    ASSERT_EQ(back.width, picture.width);
    ASSERT_EQ(back.height, picture.height);
    EXPECT_EQ(back.pixels, picture.pixels);
    expectNoTileMoreThanNeeded(picture, tiles);
}

TEST(CutIntoTiles, RandomPicturesOfEveryShapeComeBackExactly) {
    // The fixed seed makes a failing shape come back on the next run with the same standard
    // library; the distribution's results can differ between libraries.
    std::mt19937 random(22);
    std::uniform_int_distribution<int> side(kSmallestPictureSide, kCanvasSide);
    for (int i = 0; i < 150; ++i) {
        // Width and height are drawn in separate statements, as the order in which function
        // arguments are evaluated is not fixed.
        const int width = side(random);
        const int height = side(random);
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        expectRoundTrip(randomPicture(random, width, height));
    }
}

TEST(CutIntoTiles, EdgeShapesComeBackExactly) {
    std::mt19937 random(7);
    // The flush tile lies at side - 17. Sides 17, 33 and 49 put it on the grid, at 0, 16 and 32;
    // sides 18 and 34 put it one pixel past a grid line, and 32 one pixel before. The sides from
    // 495 up test the approach to the canvas edge.
    const std::vector<std::pair<int, int>> shapes = {{17, 17},   {18, 17},  {17, 18},  {32, 32},
                                                     {33, 33},   {34, 49},  {495, 17}, {496, 20},
                                                     {511, 511}, {512, 17}, {17, 512}, {512, 512}};
    for (const auto& [width, height] : shapes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        IndexedPicture picture = randomPicture(random, width, height);
        expectRoundTrip(picture);
        // A pixel in the second to last column and row, reached only by the
        // tile flush with the edge.
        picture.pixels[std::size_t(height - 2) * width + width - 2] = 9;
        expectRoundTrip(picture);
    }
}

// In a smaller picture the last column and row are the 17th of the farthest tile, which no tile
// pixel reaches. At 512 a tile at 496 covers columns 496 to 511, so the last column and row can be
// drawn.
TEST(CutIntoTiles, TheCanvasWideEdgeMayHoldPixels) {
    IndexedPicture picture{512, 512, std::vector<std::uint8_t>(512 * 512)};
    picture.pixels[511] = 3;              // column 511, row 0
    picture.pixels[511 * 512 + 100] = 4;  // row 511
    expectRoundTrip(picture);
}

TEST(CutIntoTiles, AnEmptyPictureIsOneTileAtTheFarCorner) {
    // The tile carries nothing but the size: 40 - 17 = 23 and 70 - 17 = 53.
    const IndexedPicture picture{40, 70, std::vector<std::uint8_t>(40 * 70)};
    const auto tiles = cutIntoTiles(picture);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].x, 23);
    EXPECT_EQ(tiles[0].y, 53);
    expectRoundTrip(picture);
}

TEST(CutIntoTiles, OnlyCellsWithPixelsGetTiles) {
    // Side 65 puts the flush tile at 65 - 17 = 48, on the grid. Pixel 20 falls in the cell from 16
    // to 31, and pixel 63 is the last one the far tile reaches. That tile also sets the size, so
    // two tiles are enough.
    IndexedPicture picture{65, 65, std::vector<std::uint8_t>(65 * 65)};
    picture.pixels[20 * 65 + 20] = 1;  // cell (1, 1)
    picture.pixels[63 * 65 + 63] = 2;  // the far cell, its tile at (48, 48)
    const auto tiles = cutIntoTiles(picture);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].x, 16);
    EXPECT_EQ(tiles[0].y, 16);
    EXPECT_EQ(tiles[1].x, 48);
    EXPECT_EQ(tiles[1].y, 48);
}

TEST(FindShapeFault, NamesWhatNoArchiveGivesBack) {
    struct Case {
        int width, height;
        int faultColumn, faultRow;  // -1: none set
        std::string expected;       // empty: no fault
    };
    // The first three rows are refused for their size alone, with no pixel set. In the 40 x 30
    // rows the pixel lies in column 39 or row 29, the last ones. The final two rows put it on an
    // edge at the canvas side of 512, where it is allowed.
    const std::vector<Case> cases = {
        {16, 40, -1, -1, "is 16 x 40 pixels; an archive's pictures are at least 17 x 17"},
        {40, 16, -1, -1, "is 40 x 16 pixels; an archive's pictures are at least 17 x 17"},
        {513, 40, -1, -1, "is 513 x 40 pixels; an archive's pictures are at most 512 x 512"},
        {40, 30, 39, 12,
         "has a non-zero pixel at column 39, row 12 in its last column, which an archive keeps at "
         "index 0"},
        {40, 30, 5, 29,
         "has a non-zero pixel at column 5, row 29 in its last row, which an archive keeps at "
         "index 0"},
        {512, 30, 511, 3, ""},
        {30, 512, 2, 511, ""},
    };
    for (const Case& c : cases) {
        IndexedPicture picture{c.width, c.height,
                               std::vector<std::uint8_t>(std::size_t(c.width) * c.height)};
        if (c.faultColumn >= 0)
            picture.pixels[std::size_t(c.faultRow) * c.width + c.faultColumn] = 1;
        EXPECT_EQ(findShapeFault(picture).value_or(""), c.expected);
    }
}

TEST(FindShapeFault, NamesTheFirstPixelInReadingOrder) {
    // The pixels have the flat indexes 380 and 99. A search through the last row before the last
    // column would name the wrong one.
    IndexedPicture picture{20, 20, std::vector<std::uint8_t>(400)};
    picture.pixels[19 * 20 + 0] = 1;  // last row
    picture.pixels[4 * 20 + 19] = 1;  // last column, earlier in reading order
    EXPECT_NE(findShapeFault(picture).value_or("").find("column 19, row 4"), std::string::npos);
}

}  // namespace
}  // namespace vork
