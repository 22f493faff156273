/*
 * Encodes a one-tile picture as an 8-bit BMP and checks it field by field: file header, info
 * header, palette, pixels and row padding. The picture goes through assemblePicture first, so its
 * size and its unfilled border are checked along with the encoder. Offsets are written as plain
 * numbers, which keeps the expected layout independent of the encoder's own constants, except in
 * pixelAt.
 */
#include "archive/bmp_encoder.h"
#include "archive/little_endian.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

using testing::countingTile;
using testing::distinctPalette;

// Index at picture column, row of an 8-bit bottom-up BMP.
std::uint8_t pixelAt(const std::vector<std::uint8_t>& bmp, int column, int row) {
    const int width = static_cast<int>(readU32Le(bmp.data() + 18));
    const int height = static_cast<int>(readU32Le(bmp.data() + 22));
    // Rows are padded to a multiple of four bytes: a width of 17 gives (17 + 3) & ~3 = 20.
    const int stride = (width + 3) & ~3;
    return bmp[kBmpPixelDataOffset + (height - 1 - row) * stride + column];
}

TEST(EncodeBmp, OneTileAtTheOriginGivesA17By17PictureWithExactHeaders) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.addPicture({countingTile(0, 0)});
    const auto archive = encodeArchive(contents);
    const Picture picture = assemblePicture(MemorySource(archive), {0, 1, chr::ImageMarker});
    const auto bmp = encodeBmp(picture, contents.palette);

    const std::uint32_t stride = 20;
    ASSERT_EQ(bmp.size(), 1078u + stride * 17);
    const std::vector<std::uint8_t> fileHeader(bmp.begin(), bmp.begin() + 14);
    // The size 0x058A is 1418 = 1078 + 20 x 17, and the pixel offset 0x0436 is 1078 = 14 + 40 +
    // 256 x 4.
    EXPECT_EQ(fileHeader, (std::vector<std::uint8_t>{'B', 'M', 0x8A, 0x05, 0, 0, 0, 0, 0, 0, 0x36,
                                                     0x04, 0, 0}));
    const std::vector<std::uint32_t> infoFields = {40, 17, 17};
    for (std::size_t i = 0; i < infoFields.size(); ++i) {
        EXPECT_EQ(readU32Le(bmp.data() + 14 + 4 * i), infoFields[i]);
    }
    EXPECT_EQ(readU16Le(bmp.data() + 26), 1);
    EXPECT_EQ(readU16Le(bmp.data() + 28), 8);
    const std::vector<std::uint32_t> tail = {0, stride * 17, 2834, 2834, 256, 256};
    for (std::size_t i = 0; i < tail.size(); ++i) {
        EXPECT_EQ(readU32Le(bmp.data() + 30 + 4 * i), tail[i]) << "field at " << 30 + 4 * i;
    }
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(readU32Le(bmp.data() + 54 + 4 * i), contents.palette[i]);

    // The tile's row 0 is the picture's top row, stored last.
    for (int row = 0; row < 17; ++row) {
        for (int column = 0; column < 17; ++column) {
            const bool inTile = row < 16 && column < 16;
            // The cast wraps as the tile's own bytes do: at row 15, column 15 the sum is 256 and
            // the index 0. Row 16 and column 16 lie outside the tile and hold index 0.
            EXPECT_EQ(pixelAt(bmp, column, row),
                      inTile ? static_cast<std::uint8_t>(1 + 16 * row + column) : 0)
                << column << "," << row;
        }
        for (int pad = 17; pad < 20; ++pad) {
            EXPECT_EQ(bmp[1078 + (16 - row) * stride + pad], 0) << "padding of row " << row;
        }
    }
}

}  // namespace
}  // namespace vork
