/*
 * Checks what the reading functions return for archives that are whole, cut short or carry absurd
 * numbers. Small archives are encoded in memory, damaged by trimming bytes or overwriting the tile
 * count, and read back through a MemorySource. The tile count decides where the palette and the
 * image table lie, so changing it moves both. Damaged input is expected to give a shorter or empty
 * result, or to leave old values in place, rather than raise an error. One test lays its bytes out
 * by hand, which pins the offsets without relying on the encoder.
 */
#include "archive/archive_reader.h"
#include "archive/little_endian.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

using testing::countingTile;
using testing::distinctPalette;

// Every record points at the same single tile, so the archives differ only in how many records
// they have and in the markers.
std::vector<std::uint8_t> archiveWithMarkers(const std::vector<std::uint32_t>& markers) {
    ArchiveContents contents;
    contents.tiles.push_back(countingTile(0, 0));
    for (const std::uint32_t marker : markers) contents.images.push_back({0, 1, marker});
    return encodeArchive(contents);
}

struct CountCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int32_t expected;
};

class CountImagesTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountImagesTest, CountsTheUnbrokenRunOfMarkedRecords) {
    const MemorySource archive(GetParam().bytes);
    EXPECT_EQ(countMarkedRun(archive), GetParam().expected);
}

// The count must not exceed the size: the subtraction is unsigned and would wrap to a huge length.
std::vector<std::uint8_t> withoutLast(std::vector<std::uint8_t> bytes, std::size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

// Only the number in the header changes, not the tiles behind it, so the reader looks for the
// image table somewhere else. The bytes must reach past the four of the count field.
std::vector<std::uint8_t> withTileCount(std::vector<std::uint8_t> bytes, std::uint32_t n) {
    writeU32Le(bytes.data() + chr::kTileCountOffset, n);
    return bytes;
}

// The run starts at record 0 and ends at the first record that is unmarked or incomplete, so a
// marked record after a gap adds nothing: three marked, a 7, one marked gives 3. Eleven bytes are
// one too few for the count field, which ends at byte 12.
INSTANTIATE_TEST_SUITE_P(
    Archives, CountImagesTest,
    ::testing::Values(
        CountCase{"FirstRecordUnmarked", archiveWithMarkers({0, chr::ImageMarker}), 0},
        CountCase{"ThreeMarkedThenUnmarked",
                  archiveWithMarkers({chr::ImageMarker, chr::ImageMarker, chr::ImageMarker, 7,
                                      chr::ImageMarker}),
                  3},
        CountCase{"MarkedUpToTheEnd", archiveWithMarkers({chr::ImageMarker, chr::ImageMarker}), 2},
        CountCase{"TrailingPartialRecordNotCounted",
                  withoutLast(archiveWithMarkers({chr::ImageMarker, chr::ImageMarker}), 1), 1},
        CountCase{"EmptyImageTable", archiveWithMarkers({}), 0},
        CountCase{"ShorterThanTheTileCount", std::vector<std::uint8_t>(11, 0), 0},
        CountCase{"TableBeyondTheEnd",
                  withTileCount(archiveWithMarkers({chr::ImageMarker}), 0xFFFFFFFF), 0},
        CountCase{"MarkerByteOrder", archiveWithMarkers({0x00010001, chr::ImageMarker}), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The palette takes 256 x 4 = 1024 bytes, hence 44 + 1024 = 1068. The zeroed header supplies the
// tile count of 0 that countMarkedRun reads for itself, while the other two calls are given it.
TEST(ArchiveLayout, WithNoTilesThePaletteIsAt44AndTheTableAt1068) {
    std::vector<std::uint8_t> bytes(1068 + 12, 0);
    writeU32Le(bytes.data() + 44, 0x00112233);
    writeU32Le(bytes.data() + 1068, 5);
    writeU32Le(bytes.data() + 1072, 6);
    writeU32Le(bytes.data() + 1076, chr::ImageMarker);
    const MemorySource archive(bytes);

    ColorTable palette{};
    readPalette(archive, 0, palette);
    EXPECT_EQ(palette[0], 0x00112233u);
    const ImageRecord record = readImageRecord(archive, 0, 0);
    EXPECT_EQ(record.firstTile, 5u);
    EXPECT_EQ(record.tileCount, 6u);
    EXPECT_TRUE(record.holdsPicture());
    EXPECT_EQ(countMarkedRun(archive), 1);
}

TEST(ReadPalette, BytesPastTheEndKeepTheirPreviousValue) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    auto bytes = encodeArchive(contents);
    // There are no tiles, so the palette follows the header directly and 42 of its bytes remain.
    bytes.resize(chr::kHeaderSize + 4 * 10 + 2);  // ten entries and half of the eleventh
    const MemorySource archive(bytes);

    ColorTable palette;
    palette.fill(0xDDCCBBAA);
    readPalette(archive, 0, palette);

    EXPECT_EQ(palette[9], contents.palette[9]);
    // The two bytes present are the low half of the entry; the high half keeps the 0xDDCC it was
    // filled with.
    EXPECT_EQ(palette[10], (0xDDCC0000u | (contents.palette[10] & 0xFFFF)));
    EXPECT_EQ(palette[11], 0xDDCCBBAAu);
}

// Only the last byte of the marker is missing. The tile count is still there in full, yet it must
// read as 0: a cut record is dropped whole and not used in part.
TEST(ReadImageRecord, ARecordCutByTheEndHasNoMarkerAndNoTiles) {
    const auto bytes = withoutLast(archiveWithMarkers({chr::ImageMarker}), 1);
    const ImageRecord record = readImageRecord(MemorySource(bytes), 1, 0);
    EXPECT_FALSE(record.holdsPicture());
    EXPECT_EQ(record.tileCount, 0u);
}

TEST(ReadTileRun, RangesThatOverflowOrAreEmptyReadNothing) {
    ArchiveContents contents;
    contents.tiles = {countingTile(0, 0), countingTile(16, 0)};
    const auto bytes = encodeArchive(contents);
    const MemorySource archive(bytes);
    std::vector<std::uint8_t> storage;

    EXPECT_EQ(readTileRun(archive, {0, 0, chr::ImageMarker}, storage).size(), 0u);
    // 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and look like a range ending near the start of the
    // file.
    EXPECT_EQ(readTileRun(archive, {0xFFFFFFFF, 2, chr::ImageMarker}, storage).size(), 0u);
    EXPECT_EQ(readTileRun(archive, {0xFFFFFFFF, 1, chr::ImageMarker}, storage).size(),
              0u);  // past the end
    EXPECT_EQ(readTileRun(archive, {1, 1, chr::ImageMarker}, storage).size(), 1u);
}

TEST(ReadTileRun, AHugeCountStopsAtTheEndOfTheFile) {
    ArchiveContents contents;
    contents.tiles = {countingTile(3, 4), countingTile(5, 6)};
    const auto bytes = encodeArchive(contents);
    std::vector<std::uint8_t> storage;
    // First tile 0 plus 0xFFFFFFFF still fits 32 bits, so this range is not refused as
    // overflowing; the file's length is what limits it.
    const TileRun run =
        readTileRun(MemorySource(bytes), {0, 0xFFFFFFFF, chr::ImageMarker}, storage);

    // 1588 bytes: both tiles, then the palette read as tiles 2 to 5, the last
    // of them (1344 to 1603) cut after 1588 - 1348 = 240 pixels.
    ASSERT_EQ(bytes.size(), 1588u);
    ASSERT_EQ(run.size(), 6u);
    EXPECT_EQ(run[1].x, 5);
    EXPECT_EQ(run[1].y, 6);
    EXPECT_EQ(run[4].pixelCount, 256u);
    EXPECT_EQ(run[5].pixelCount, 240u);
}

TEST(ReadTileRun, TilesCutByTheEndOfTheFile) {
    ArchiveContents contents;
    contents.tiles = {countingTile(1, 2), countingTile(3, 4)};
    const auto whole = encodeArchive(contents);
    const std::size_t secondTile = tileOffset(1);

    struct Cut {
        std::size_t length;
        std::size_t tiles;
        std::size_t lastPixels;
    };
    // A tile needs its four coordinate bytes to count at all. With 3 of them the run ends after
    // tile 0, with 4 there is a second tile without pixels, and 17 more bytes give it 17 pixels.
    for (const Cut cut : {Cut{secondTile + 3, 1, 256}, Cut{secondTile + 4, 2, 0},
                          Cut{secondTile + 4 + 17, 2, 17}}) {
        std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + cut.length);
        std::vector<std::uint8_t> storage;
        const TileRun run = readTileRun(MemorySource(bytes), {0, 2, chr::ImageMarker}, storage);
        ASSERT_EQ(run.size(), cut.tiles) << cut.length;
        EXPECT_EQ(run[cut.tiles - 1].pixelCount, cut.lastPixels) << cut.length;
    }
}

}  // namespace
}  // namespace vork
