// The archive builder: the header as given with the tile count written last,
// and records that point at the tiles appended.

#include "archive/archive_builder.h"
#include "archive/little_endian.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

// Appends two batches of tiles, then the palette, a record and loose bytes, and looks at the tile
// count before and after finish().
TEST(ArchiveBuilder, KeepsTheHeaderAndWritesTheTileCountLast) {
    ArchiveHeader header;
    // Each header byte gets its own value, 0xC0 plus its index, so the four in the count field, C8
    // to CB, read little-endian as 0xCBCAC9C8 until finish() replaces them.
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = std::uint8_t(0xC0 + i);
    std::vector<std::uint8_t> bytes;
    VectorSink sink(bytes);
    ArchiveBuilder builder(sink, header);
    const std::vector<TileData> first = {testing::countingTile(0, 0), testing::countingTile(16, 0)};
    const std::vector<TileData> second = {testing::solidTile(3, 4, 9)};
    EXPECT_EQ(builder.appendTiles(first).firstTile, 0u);
    // Tile numbers run on across calls: the first batch takes 0 and 1, so this single tile becomes
    // number 2.
    const ImageRecord record = builder.appendTiles(second);
    EXPECT_EQ(record.firstTile, 2u);
    EXPECT_EQ(record.tileCount, 1u);
    EXPECT_TRUE(record.holdsPicture());
    builder.appendPalette(testing::distinctPalette());
    builder.appendImageRecord(record);
    builder.appendBytes(std::vector<std::uint8_t>{1, 2, 3});
    EXPECT_EQ(readU32Le(bytes.data() + chr::kTileCountOffset), 0xCBCAC9C8u);  // not yet
    builder.finish();

    // The offsets use 3 because two calls appended 2 + 1 tiles; one record and the three loose
    // bytes follow the table's start.
    ASSERT_EQ(bytes.size(), imageTableOffset(3) + chr::kImageRecordSize + 3);
    EXPECT_EQ(readU32Le(bytes.data() + chr::kTileCountOffset), 3u);
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (i < chr::kTileCountOffset || i >= chr::kTileCountOffset + 4) {
            EXPECT_EQ(bytes[i], header[i]);
        }
    }
    const std::uint8_t* tile2 = bytes.data() + tileOffset(2);
    EXPECT_EQ(readU16Le(tile2), 3);
    EXPECT_EQ(readU16Le(tile2 + 2), 4);
    // A tile is two 16-bit coordinates and then 256 pixels, so 4 + 255 is its last byte.
    EXPECT_EQ(tile2[4 + 255], 9);
    EXPECT_EQ(readU32Le(bytes.data() + paletteOffset(3) + 4 * 7), testing::distinctPalette()[7]);
    EXPECT_EQ(readU32Le(bytes.data() + imageRecordOffset(3, 0) + 8), chr::ImageMarker);
    EXPECT_EQ(bytes.back(), 3);
}

}  // namespace
}  // namespace vork
