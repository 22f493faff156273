/*
 * Builds archives in memory and checks the path from tile records to a finished BMP. render()
 * covers the whole path by encoding, rendering and writing the BMP, while other tests call
 * assemblePicture directly to look at the canvas and its bounds. The cases cover header bytes,
 * placing and overlap of tiles, clipping, cut or damaged data, reuse of buffers and the user's
 * background colour. Sizes follow one rule throughout: the largest tile column or row plus 17, up
 * to 512.
 */
#include "archive_fixtures.h"
#include "bmp_encoder.h"
#include "export_image.h"
#include "little_endian.h"
#include "rendered_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vork {
namespace {

using testing::countingTile;
using testing::distinctPalette;
using testing::readBytes;
using testing::solidTile;

// Gives an empty buffer when the number holds no picture, so a test that reads headers from it
// relies on the picture being there.
std::vector<std::uint8_t> render(const ArchiveContents& contents, std::uint32_t number = 0,
                                 std::optional<TColor> background = std::nullopt) {
    const auto bytes = encodeArchive(contents);
    const RenderedPicture rendered = renderPicture(MemorySource(bytes), number, background);
    if (!rendered.holdsPicture()) return {};
    return encodeBmp(rendered.picture, rendered.palette);
}

// Index at picture column, row of an 8-bit bottom-up BMP.
std::uint8_t pixelAt(const std::vector<std::uint8_t>& bmp, int column, int row) {
    const int width = static_cast<int>(readU32Le(bmp.data() + 18));
    const int height = static_cast<int>(readU32Le(bmp.data() + 22));
    // Rows are padded to a multiple of four bytes, so 17 becomes 20. Row 0 is stored last: in a
    // picture 17 high it starts 16 strides into the pixel data.
    const int stride = (width + 3) & ~3;
    return bmp[kBmpPixelDataOffset + (height - 1 - row) * stride + column];
}

TEST(EncodeBmp, OneTileAtTheOriginGivesA17By17PictureWithExactHeaders) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.addPicture({countingTile(0, 0)});
    const auto bmp = render(contents);

    const std::uint32_t stride = 20;
    // 1078 is 14 bytes of file header, 40 of info header and 256 palette entries of 4. With 20 *
    // 17 = 340 bytes of pixels the file has 1418, or 0x058A, which is the size given in the header
    // bytes below.
    ASSERT_EQ(bmp.size(), 1078u + stride * 17);
    const std::vector<std::uint8_t> fileHeader(bmp.begin(), bmp.begin() + 14);
    EXPECT_EQ(fileHeader, (std::vector<std::uint8_t>{'B', 'M', 0x8A, 0x05, 0, 0, 0, 0, 0, 0, 0x36,
                                                     0x04, 0, 0}));
    const std::vector<std::uint32_t> infoFields = {40, 17, 17};
    for (std::size_t i = 0; i < infoFields.size(); ++i) {
        EXPECT_EQ(readU32Le(bmp.data() + 14 + 4 * i), infoFields[i]);
    }
    // The plane count and the bits per pixel are 16-bit fields, so they are read apart from the
    // 32-bit ones on either side.
    EXPECT_EQ(readU16Le(bmp.data() + 26), 1);
    EXPECT_EQ(readU16Le(bmp.data() + 28), 8);
    // From offset 30: no compression, the size of the pixel data, the resolution both ways, then
    // the colours used and the important ones.
    const std::vector<std::uint32_t> tail = {0, stride * 17, 2834, 2834, 256, 256};
    for (std::size_t i = 0; i < tail.size(); ++i) {
        EXPECT_EQ(readU32Le(bmp.data() + 30 + 4 * i), tail[i]) << "field at " << 30 + 4 * i;
    }
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(readU32Le(bmp.data() + 54 + 4 * i), contents.palette[i]);

    // The tile's row 0 is the picture's top row, stored last.
    for (int row = 0; row < 17; ++row) {
        for (int column = 0; column < 17; ++column) {
            // The tile covers 16 x 16; the 17th row and column stay 0. The index is cut to a byte,
            // so the tile's last pixel, 1 + 240 + 15 = 256, is 0 as well.
            const bool inTile = row < 16 && column < 16;
            EXPECT_EQ(pixelAt(bmp, column, row),
                      inTile ? static_cast<std::uint8_t>(1 + 16 * row + column) : 0)
                << column << "," << row;
        }
        for (int pad = 17; pad < 20; ++pad) {
            EXPECT_EQ(bmp[1078 + (16 - row) * stride + pad], 0) << "padding of row " << row;
        }
    }
}

TEST(AssemblePicture, TilesKeepTheirAbsolutePositions) {
    ArchiveContents contents;
    // The tiles cover columns 32 to 47 and 48 to 63, rows 40 to 55. They are not moved to the
    // origin: the picture is 65 x 57, with empty space to the left and above.
    contents.addPicture({solidTile(32, 40, 9), solidTile(48, 40, 10)});
    const auto bmp = render(contents);

    EXPECT_EQ(readU32Le(bmp.data() + 18), 48u + 17);
    EXPECT_EQ(readU32Le(bmp.data() + 22), 40u + 17);
    EXPECT_EQ(pixelAt(bmp, 31, 40), 0);
    EXPECT_EQ(pixelAt(bmp, 32, 39), 0);
    EXPECT_EQ(pixelAt(bmp, 32, 40), 9);
    EXPECT_EQ(pixelAt(bmp, 63, 55), 10);
    EXPECT_EQ(pixelAt(bmp, 64, 56), 0);
}

TEST(AssemblePicture, LaterTilesOverwriteEarlierOnes) {
    ArchiveContents contents;
    // The third tile covers 4 to 19 both ways, so it wins over the first at (4, 4) and over the
    // second at (19, 19). At (20, 20) only the second is left.
    contents.addPicture({solidTile(0, 0, 5), solidTile(8, 8, 6), solidTile(4, 4, 7)});
    const auto bmp = render(contents);

    EXPECT_EQ(pixelAt(bmp, 0, 0), 5);
    EXPECT_EQ(pixelAt(bmp, 4, 4), 7);
    EXPECT_EQ(pixelAt(bmp, 19, 19), 7);
    EXPECT_EQ(pixelAt(bmp, 20, 20), 6);
}

// Index 0 is a colour like any other when placing: it is not see-through.
TEST(AssemblePicture, ALaterTilesIndexZeroOverwritesAnEarlierTile) {
    ArchiveContents contents;
    // Counts from 0 here, so its first pixel is index 0 and must replace the 5 beneath it.
    contents.addPicture({solidTile(0, 0, 5), countingTile(0, 0, 0)});
    const auto bmp = render(contents);

    EXPECT_EQ(pixelAt(bmp, 0, 0), 0);
    EXPECT_EQ(pixelAt(bmp, 1, 0), 1);
    EXPECT_EQ(pixelAt(bmp, 0, 1), 16);
}

// The tiles from 2 on are in the file: only the rule keeps them off.
TEST(AssemblePicture, ARangePassingTileFFFFFFFFIsEmptyThoughItsTilesAreInTheFile) {
    ArchiveContents contents;
    contents.tiles = {solidTile(0, 0, 1), solidTile(0, 0, 2), solidTile(16, 16, 3),
                      solidTile(32, 0, 4)};
    // 2 + 0xFFFFFFFF passes the 32-bit limit, so the range counts as empty. Had tiles 2 and 3 been
    // placed, the picture would be 49 x 33 and not the blank 17 x 17 expected below.
    contents.images = {{2, 0xFFFFFFFF, ImageMarker}};
    const auto bmp = render(contents);

    ASSERT_EQ(bmp.size(), 1078u + 20 * 17);
    EXPECT_EQ(std::count(bmp.begin() + 1078, bmp.end(), 0), 20 * 17);
}

TEST(AssemblePicture, TilesBeyondTheCanvasAreClipped) {
    ArchiveContents contents;
    // The first tile alone would give a height of 490 + 17 = 507. The far tile draws nothing but
    // still counts for the bounds, so both sides reach the limit of 512.
    contents.addPicture({countingTile(500, 490), solidTile(0xFFFF, 0xFFFF, 3)});
    const auto bmp = render(contents);

    ASSERT_EQ(readU32Le(bmp.data() + 18), 512u);
    ASSERT_EQ(readU32Le(bmp.data() + 22), 512u);
    ASSERT_EQ(bmp.size(), 1078u + 512 * 512);
    // Column 511 is the tile's column 11, the last one inside the canvas; column 500 in row 505 is
    // the start of the tile's row 15.
    EXPECT_EQ(pixelAt(bmp, 511, 490), static_cast<std::uint8_t>(1 + 11));
    EXPECT_EQ(pixelAt(bmp, 500, 505), static_cast<std::uint8_t>(1 + 16 * 15));
    EXPECT_EQ(pixelAt(bmp, 511, 511), 0);
}

TEST(AssemblePicture, PixelsCutByTheEndOfTheFileLeaveTheCanvasAlone) {
    ArchiveContents contents;
    contents.tiles = {solidTile(0, 0, 4), countingTile(0, 0)};
    auto bytes = encodeArchive(contents);
    bytes.resize(tileOffset(1) + 4 + 20);  // row 0 and four pixels of row 1
    // The record is passed by hand because the cut has removed everything after the tiles, the
    // image table included.
    const Picture picture = assemblePicture(MemorySource(bytes), {0, 2, ImageMarker});

    EXPECT_EQ(picture.at(15, 0), 16);
    EXPECT_EQ(picture.at(3, 1), 20);
    // The first pixel past the cut keeps the 4 of the tile below; (3, 1) just before it has 1 + 16
    // + 3 = 20.
    EXPECT_EQ(picture.at(4, 1), 4);
    EXPECT_EQ(picture.width(), 17);
}

// Tiles are read a stretch at a time; the stretches must join up, also when a
// damaged count runs far past the end of the file.
TEST(AssemblePicture, LongRunsAreReadInStretchesThatJoinUp) {
    ArchiveContents contents;
    contents.tiles.assign(kTilesPerRead + 2, solidTile(0, 0, 1));
    // The marked tiles are the last of the first stretch and the first of the second, so one lost
    // or read twice at the seam would show.
    contents.tiles[kTilesPerRead - 1] = solidTile(16, 0, 2);
    contents.tiles[kTilesPerRead] = solidTile(32, 0, 3);
    contents.tiles.back() = solidTile(100, 200, 4);
    const auto bytes = encodeArchive(contents);

    // With the huge count the palette and table bytes that follow are read as
    // tiles too; being zeros they only touch the corner at (0, 0).
    for (const std::uint32_t count :
         {static_cast<std::uint32_t>(contents.tiles.size()), 0xFFFFFFFFu}) {
        // Starting at tile 0, the huge count does not pass the 32-bit limit, so unlike a range
        // starting at 2 it is not empty and reading goes on to the end of the file.
        const Picture picture = assemblePicture(MemorySource(bytes), {0, count, ImageMarker});
        EXPECT_EQ(picture.at(16, 0), 2) << count;
        EXPECT_EQ(picture.at(32, 0), 3) << count;
        EXPECT_EQ(picture.at(100, 200), 4) << count;
        // The bounds hold the largest tile position itself, without the 17 added for the width.
        EXPECT_EQ(picture.bounds.maxX, 100) << count;
        EXPECT_EQ(picture.bounds.maxY, 200) << count;
    }
}

// A Picture and a BMP buffer kept from one picture to the next must give what
// fresh ones give, whatever the picture before covered.
TEST(AssemblePicture, AKeptPictureAndBufferGiveWhatFreshOnesGive) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    const std::uint32_t wholeCanvas =
        contents.addPicture({countingTile(0, 0), countingTile(495, 495, 7), solidTile(240, 0, 9)});
    const std::uint32_t pastTheEdges =
        contents.addPicture({countingTile(500, 3), countingTile(3, 505), solidTile(600, 600, 5)});
    const std::uint32_t oneTile = contents.addPicture({solidTile(0, 0, 3)});
    // 34 + 17 = 51 wide, so each row ends in one padding byte, which a reused buffer must set
    // again.
    const std::uint32_t oddWidth = contents.addPicture({countingTile(34, 20, 11)});
    const auto bytes = encodeArchive(contents);
    const MemorySource archive(bytes);
    const auto record = [&](std::uint32_t number) {
        return readImageRecord(archive, readTileCount(archive).value_or(0), number);
    };

    Picture kept;
    std::vector<std::uint8_t> keptBmp;
    // Goes from the full canvas to a single tile and back up, so pixels, bounds or bytes left from
    // a larger picture would show in a smaller one.
    for (const std::uint32_t number :
         {wholeCanvas, oneTile, pastTheEdges, oddWidth, wholeCanvas, oddWidth}) {
        assemblePictureInto(kept, archive, record(number));
        encodeBmpInto(keptBmp, kept, contents.palette);
        const Picture fresh = assemblePicture(archive, record(number));
        EXPECT_EQ(kept.canvas, fresh.canvas) << number;
        EXPECT_EQ(kept.width(), fresh.width()) << number;
        EXPECT_EQ(kept.height(), fresh.height()) << number;
        EXPECT_EQ(keptBmp, encodeBmp(fresh, contents.palette)) << number;
    }
}

TEST(RenderPicture, TheUserBackgroundReplacesEntryZeroInBmpByteOrder) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.addPicture({countingTile(0, 0)});

    struct Case {
        std::uint32_t color;  // TColor
        std::array<std::uint8_t, 4> entry;
    };
    // A TColor has red in its lowest byte, while a palette entry is stored blue, green, red, zero.
    // 0x000000FF, pure red, therefore becomes 00 00 FF 00, and the top byte of 0xFF123456 is
    // dropped.
    for (const Case c :
         {Case{0x0000FF00, {0x00, 0xFF, 0x00, 0x00}}, Case{0x000000FF, {0x00, 0x00, 0xFF, 0x00}},
          Case{0xFF123456, {0x12, 0x34, 0x56, 0x00}}}) {
        const auto bmp = render(contents, 0, c.color);
        EXPECT_TRUE(std::equal(c.entry.begin(), c.entry.end(), bmp.begin() + 54)) << c.color;
        // Entry 1 follows at offset 58 and must still be the archive's own.
        EXPECT_EQ(readU32Le(bmp.data() + 58), contents.palette[1]);
    }
}

TEST(ColorToRgbQuad, SwapsRedAndBlueAndClearsTheTopByte) {
    // Red 11, green 22 and blue 33 give 0x00112233, which little-endian storage turns into the
    // byte order 33 22 11 00.
    EXPECT_EQ(ColorToRgbQuad(0x00332211), 0x00112233u);
    EXPECT_EQ(ColorToRgbQuad(0xFF332211), 0x00112233u);
}

}  // namespace
}  // namespace vork
