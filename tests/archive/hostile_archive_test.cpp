// Archives built to trip the reader: files that shrink or are no regular
// file, sparse files whose holes span gigabytes of tiles or records, offsets
// past 4 GiB with a decoy where a 32-bit offset would land, and tile and
// record walks asked to stop.

#include "archive/file_stream.h"
#include "archive/little_endian.h"
#include "archive/rendered_picture.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vork {
namespace {

using testing::CountingSource;
using testing::countingTile;
using testing::imageRecord;
using testing::ScratchDir;
using testing::solidTile;
using testing::tileCountHeader;
using testing::tileRecord;

TEST(HostileFile, ReadsAreShortOnceTheFileShrankUnderTheReader) {
    ScratchDir dir;
    const std::string path = dir.write("shrinking.chr", std::vector<std::uint8_t>(65536, 7));
    const FileStream file = FileStream::openRead(path);
    ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
    std::vector<std::uint8_t> buffer(1000);
    EXPECT_EQ(file.readAt(500, buffer), 500u);
    EXPECT_EQ(file.readAt(40000, buffer), 0u);
}

// A FIFO with a writer would open and read as empty; one without would hang.
TEST(HostileFile, OnlyARegularFileOpensForReading) {
    ScratchDir dir;
    const std::string fifo = dir.path("fifo.chr");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        try {
            FileStream::openRead(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const StreamError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot open \"" + path + "\": not a regular file");
        }
    }
    ::close(writer);
}

TEST(HostileFile, HolesOfASparseFileAreReported) {
    ScratchDir dir;
    constexpr std::uint64_t kMiB = 1 << 20;
    const FileStream file = FileStream::openRead(writeSparseFile(
        dir.path("sparse"), 4 * kMiB, {{0, std::vector<std::uint8_t>(10, 1)}, {2 * kMiB, {1}}}));
    const ByteSource::Extent data = file.extentAt(5);
    EXPECT_FALSE(data.hole);
    EXPECT_GT(data.end, 5u);
    EXPECT_LE(data.end, kMiB);
    const ByteSource::Extent hole = file.extentAt(kMiB);
    EXPECT_TRUE(hole.hole);
    EXPECT_EQ(hole.end, 2 * kMiB);
    const ByteSource::Extent tail = file.extentAt(3 * kMiB);
    EXPECT_TRUE(tail.hole);
    EXPECT_EQ(tail.end, 4 * kMiB);
}

// Tile A at (0, 0), then 2^20 tiles in a hole (all-zero tiles at (0, 0), which
// wipe A), then tile B at (32, 0): 1 + 2^20 + 1 tiles, 256 MiB of hole.
TEST(HostileFile, TilesInAHoleCostNothingAndPlaceWhatTheLastOfThemPlaces) {
    ScratchDir dir;
    constexpr std::uint32_t kHoleTiles = 1 << 20;
    constexpr std::uint32_t kTiles = kHoleTiles + 2;
    const std::string path =
        writeSparseFile(dir.path("sparse.chr"), imageTableOffset(kTiles) + chr::kImageRecordSize,
                        {{0, tileCountHeader(kTiles)},
                         {tileOffset(0), tileRecord(countingTile(0, 0))},
                         {tileOffset(kTiles - 1), tileRecord(solidTile(32, 0, 9))},
                         {imageTableOffset(kTiles), imageRecord(0, kTiles)}});
    const FileStream file = FileStream::openRead(path);
    const CountingSource counting(file);

    const Picture picture = assemblePicture(counting, {0, kTiles, chr::ImageMarker});
    EXPECT_LT(counting.bytesRead, 1u << 20);
    EXPECT_EQ(picture.width(), 32 + 17);
    EXPECT_EQ(picture.height(), 17);
    EXPECT_EQ(picture.at(0, 0), 0);
    EXPECT_EQ(picture.at(15, 15), 0);
    EXPECT_EQ(picture.at(32, 0), 9);
    EXPECT_EQ(picture.at(47, 15), 9);

    std::uint64_t visited = 0;
    std::uint64_t tiles = 0;
    forEachTile(file, {0, kTiles, chr::ImageMarker}, [&](const TileRun::Tile& tile) {
        ++visited;
        tiles += tile.copies;
    });
    EXPECT_EQ(tiles, kTiles);
    EXPECT_LT(visited, 100u);
}

// Endless data: without a stop request the walk would read 2^32 tiles.
class EndlessSource final : public ByteSource {
public:
    std::size_t readAt(std::uint64_t, std::span<std::uint8_t> dst) const override {
        std::fill(dst.begin(), dst.end(), 1);
        return dst.size();
    }
    std::uint64_t size() const override { return UINT64_MAX / 2; }
};

TEST(HostileFile, ATileWalkEndsWhenAStopIsRequested) {
    const EndlessSource endless;
    int asked = 0;
    std::uint64_t tiles = 0;
    forEachTile(
        endless, {0, 0xFFFFFFFF, chr::ImageMarker}, [&](const TileRun::Tile&) { ++tiles; },
        [&] { return ++asked > 3; });
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(tiles, 3 * kTilesPerRead);
}

// One tile, record 0 marked, then a table of 400 million records that is a
// hole of 4.8 GB, and a marked record at its end.
TEST(HostileFile, RecordsInAHoleCostNothingAndHoldNoPicture) {
    ScratchDir dir;
    constexpr std::uint32_t kLast = 400'000'000;
    const std::string path =
        writeSparseFile(dir.path("sparse.chr"), imageRecordOffset(1, kLast + 1),
                        {{0, tileCountHeader(1)},
                         {tileOffset(0), tileRecord(countingTile(0, 0))},
                         {imageRecordOffset(1, 0), imageRecord(0, 1)},
                         {imageRecordOffset(1, kLast), imageRecord(0, 1)}});
    const FileStream file = FileStream::openRead(path);
    const CountingSource counting(file);

    EXPECT_EQ(countMarkedRun(counting), 1);
    EXPECT_EQ(countMarkedRecords(counting, 0, UINT64_MAX), 2u);
    EXPECT_EQ(countMarkedRecords(counting, 1, kLast), 0u);
    std::vector<std::uint32_t> marked;
    std::uint64_t visited = 0;
    forEachImageRecord(counting, [&](std::uint32_t number, const ImageRecord& record) {
        ++visited;
        if (record.holdsPicture()) marked.push_back(number);
        return true;
    });
    EXPECT_EQ(marked, (std::vector<std::uint32_t>{0, kLast}));
    EXPECT_LT(visited, 100'000u);
    EXPECT_LT(counting.bytesRead, 1u << 20);

    const RecordStretch hole = recordStretchAt(file, 1, 1000);
    EXPECT_TRUE(hole.withoutData);
    EXPECT_GT(hole.end, kLast - 1000);
    EXPECT_LE(hole.end, kLast);
    EXPECT_FALSE(recordStretchAt(file, 1, kLast).withoutData);
    EXPECT_TRUE(recordStretchAt(file, 1, kLast + 1).withoutData);  // past the end
}

// Endless records: without a stop request the walk would read 2^32 of them.
TEST(HostileFile, ARecordWalkEndsWhenAStopIsRequested) {
    const EndlessSource endless;
    int asked = 0;
    std::uint64_t visited = 0;
    forEachImageRecord(
        endless,
        [&](std::uint32_t, const ImageRecord&) {
            ++visited;
            return true;
        },
        0, [&] { return ++asked > 3; });
    EXPECT_EQ(asked, 4);
    EXPECT_GT(visited, 0u);
    EXPECT_LT(visited, 1u << 20);
}

// The tile table passes 4 GiB: the image table and the picture's tile lie
// past it, and where 32-bit offsets would wrap to there is a decoy table and
// a decoy tile.
TEST(HostileFile, OffsetsPast4GiBAreNotWrapped) {
    ScratchDir dir;
    constexpr std::uint32_t kTiles = 16519110;  // 260 x N + 1068 passes 2^32
    constexpr std::uint32_t kFarTile = kTiles - 3;
    const std::uint64_t wrappedTable = imageTableOffset(kTiles) & UINT32_MAX;
    const std::uint64_t wrappedTile = tileOffset(kFarTile) & UINT32_MAX;
    auto decoyTable = imageRecord(1, 1);
    const auto second = imageRecord(1, 1);
    decoyTable.insert(decoyTable.end(), second.begin(), second.end());
    const std::string path =
        writeSparseFile(dir.path("far.chr"), imageTableOffset(kTiles) + 2 * chr::kImageRecordSize,
                        {{0, tileCountHeader(kTiles)},
                         {wrappedTile, tileRecord(solidTile(64, 64, 7))},
                         {wrappedTable, decoyTable},
                         {tileOffset(kFarTile), tileRecord(countingTile(16, 0))},
                         {imageTableOffset(kTiles), imageRecord(kFarTile, 1)}});
    const FileStream file = FileStream::openRead(path);

    EXPECT_EQ(countMarkedRun(file), 1);
    const RenderedPicture rendered = renderPicture(file, 0, std::nullopt);
    EXPECT_EQ(rendered.record.firstTile, kFarTile);
    EXPECT_EQ(rendered.picture.width(), 16 + 17);
    EXPECT_EQ(rendered.picture.height(), 17);
    EXPECT_EQ(rendered.picture.at(16, 0), 1);
    EXPECT_EQ(rendered.picture.at(31, 15), 0);  // 1 + 255 wraps to 0
    EXPECT_EQ(rendered.picture.at(30, 15), 255);
    EXPECT_EQ(rendered.picture.at(64, 64), 0);
}

}  // namespace
}  // namespace vork
