/*
 * Builds archives together with the picture numbers an export is expected to write, and runs
 * exports on them. The general archives cover cut, overflowing, unmarked and large inputs; a
 * second set is sized to the byte so that file and batch ends land around the read-ahead window.
 * tileWalkArchive, windowStart and readAheadBoundaryArchives each work out the first tile slot
 * after the image table, and these sums have to agree. The helpers at the end run an export and
 * collect what it wrote.
 */
#include "tests/support/extract_fixtures.h"

#include "app/extract/export/export_run.h"
#include "archive/archive_format.h"
#include "archive/export_image.h"
#include "archive/little_endian.h"
#include "tools/demo_archive.h"

#include <atomic>
#include <filesystem>
#include <numeric>
#include <sstream>

namespace vork::testing {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TestArchive.
void PrintTo(const TestArchive& archive, std::ostream* out) { *out << archive.name; }

TestArchive demoArchive() {
    return {"demo", readBytes(VORK_DEMO_ARCHIVE), {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}};
}

TestArchive truncatedArchive() {
    ArchiveContents contents = makeDemoArchive();
    const auto tileCount = static_cast<std::uint32_t>(contents.tiles.size());
    // Picture 6 starts on the last three tiles and reads 37 more slots past them. Cutting 7 bytes
    // then leaves record 7 incomplete, so neither list expects it.
    contents.images.push_back({tileCount - 3, 40});
    contents.images.push_back({0, 1});
    std::vector<std::uint8_t> bytes = encodeArchive(contents);
    bytes.resize(bytes.size() - 7);
    return {"truncated", bytes, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}};
}

TestArchive hostileArchive() {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.tiles = {countingTile(0, 0), countingTile(500, 8, 7), countingTile(8, 505, 9),
                      solidTile(65535, 65535, 5), countingTile(496, 496, 3)};
    // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10 and 2 + 0xFFFFFFFE to 0, so a run's end needs
    // wider arithmetic. Both lists expect all five pictures, even the one with no tiles.
    contents.images = {{0, 5}, {0, 0xFFFFFFFF}, {0xFFFFFFF0, 0x20}, {3, 0}, {2, 0xFFFFFFFE}};
    return {"hostile", encodeArchive(contents), {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}};
}

TestArchive hiddenRecordsArchive() {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    for (std::uint16_t i = 0; i < 6; ++i) contents.addPicture({countingTile(i * 8, i * 4, i)});
    // A plain export stops at the unmarked record 3; a hidden one skips it and goes on to 4 and 5.
    contents.images[3].marker = 0;
    return {"hidden", encodeArchive(contents), {0, 1, 2}, {0, 1, 2, 4, 5}};
}

TestArchive hugeTileCountArchive() {
    TestArchive archive = hiddenRecordsArchive();
    writeU32Le(archive.bytes.data() + chr::kTileCountOffset, 0xFFFFFFFF);
    return {"huge_tile_count", archive.bytes, {}, {}};
}

// Enough pictures for several batches per worker and several read-ahead
// windows per batch.
TestArchive manyArchive() {
    std::vector<std::uint32_t> numbers(100);
    std::iota(numbers.begin(), numbers.end(), 0u);
    return {"many", manyPicturesArchive(100), numbers, numbers};
}

std::vector<TestArchive> allTestArchives() {
    return {demoArchive(),          truncatedArchive(),     hostileArchive(),
            hiddenRecordsArchive(), hugeTileCountArchive(), manyArchive()};
}

namespace {

// Archive sizes below are worked out from this, so it has to equal the exporter's own window.
constexpr std::uint64_t kReadAheadWindow = 256 * 1024;

// Pictures of the given tile counts whose runs follow each other from the
// first tile after the image table (the header's tile count is 0, so the
// palette and the table come first and the tiles lie past them), cut or
// padded with tiles to fileSize bytes. Every tile lies on the canvas and no
// byte outside the table reads as a record marker: X and Y are odd and
// pixels are never 0 or 1.
TestArchive tileWalkArchive(const std::string& name, const std::vector<std::uint32_t>& tileCounts,
                            std::uint64_t fileSize) {
    const auto pictures = static_cast<std::uint32_t>(tileCounts.size());
    const std::uint64_t tableEnd = imageRecordOffset(0, pictures);
    // Rounds up to the first tile slot that starts at or after the end of the table: with 260-byte
    // tiles, 1228 bytes of palette and table give slot 5.
    const auto firstTile = static_cast<std::uint32_t>(
        (tableEnd - chr::kHeaderSize + chr::kTileRecordSize - 1) / chr::kTileRecordSize);
    // One spare record lets the last tile, which may start just before fileSize, be written whole;
    // the resize below then cuts it.
    std::vector<std::uint8_t> bytes(fileSize + chr::kTileRecordSize, 0xFF);
    writeU32Le(&bytes[chr::kTileCountOffset], 0);
    const ColorTable palette = distinctPalette();
    for (int i = 0; i < chr::kPaletteEntries; ++i)
        writeU32Le(&bytes[paletteOffset(0) + 4 * i], palette[i]);
    std::uint32_t tile = firstTile;
    for (std::uint32_t number = 0; number < pictures; ++number) {
        std::uint8_t* record = &bytes[imageRecordOffset(0, number)];
        writeU32Le(record, tile);
        writeU32Le(record + 4, tileCounts[number]);
        writeU32Le(record + 8, chr::ImageMarker);
        tile += tileCounts[number];
    }
    for (std::uint64_t t = firstTile; tileOffset(t) < fileSize; ++t) {
        std::uint8_t* p = &bytes[tileOffset(t)];
        // Positions run through a 31 by 31 grid, 1 to 481 on each axis: t = 32 gives (17, 17).
        writeU16Le(p, static_cast<std::uint16_t>(t % 31 * 16 + 1));
        writeU16Le(p + 2, static_cast<std::uint16_t>(t / 31 % 31 * 16 + 1));
        for (std::uint64_t i = 0; i < chr::kTilePixelBytes; ++i) {
            p[chr::kTileHeaderSize + i] = static_cast<std::uint8_t>((t * 7 + i) % 254 + 2);
        }
    }
    bytes.resize(fileSize);
    std::vector<std::uint32_t> numbers(pictures);
    std::iota(numbers.begin(), numbers.end(), 0u);
    return {name, bytes, numbers, numbers};
}

// Where a worker's read-ahead window starts in these archives: at picture 1,
// the second of a walk.
std::uint64_t windowStart(std::uint32_t pictures, std::uint32_t firstPictureTiles) {
    const std::uint64_t tableEnd = imageRecordOffset(0, pictures);
    const std::uint64_t firstTile =
        (tableEnd - chr::kHeaderSize + chr::kTileRecordSize - 1) / chr::kTileRecordSize;
    return tileOffset(firstTile + firstPictureTiles);
}

}  // namespace

std::vector<TestArchive> readAheadBoundaryArchives() {
    std::vector<TestArchive> archives;
    // 17 pictures: 1 to 16 fill the window of the walk, and the last one runs
    // on past the end of the file, which ends around the window's end.
    std::vector<std::uint32_t> counts(16, 64);
    counts.push_back(64);
    // Pictures 1 to 15 take 960 tiles of 260 bytes, 249600 in all, so the window of 262144 ends 64
    // bytes into the 49th tile of picture 16.
    const std::uint64_t windowEnd = windowStart(17, 64) + kReadAheadWindow;
    archives.push_back(tileWalkArchive("file_ends_before_window", counts, windowEnd - 1));
    archives.push_back(tileWalkArchive("file_ends_at_window", counts, windowEnd));
    archives.push_back(tileWalkArchive("file_ends_after_window", counts, windowEnd + 1));
    // 40 pictures: the first batch's tiles (pictures 0 to 31) end one tile
    // before or after the end of the window, and the next batch walks on.
    for (const std::uint32_t last : {48u, 49u}) {
        // Picture 0 lies before the window. The 31 pictures after it hold 960 + 48 = 1008 tiles,
        // 262080 bytes and 64 short of the window's end; with 49 they end 196 bytes past it.
        std::vector<std::uint32_t> batch = {64};
        batch.insert(batch.end(), 30, 32);
        batch.push_back(last);
        batch.insert(batch.end(), 8, 32);
        std::uint64_t tiles = 0;
        for (const std::uint32_t count : batch) tiles += count;
        const std::uint64_t firstTile =
            (imageRecordOffset(0, 40) - chr::kHeaderSize + chr::kTileRecordSize - 1) /
            chr::kTileRecordSize;
        archives.push_back(
            tileWalkArchive(last == 48 ? "batch_ends_before_window" : "batch_ends_after_window",
                            batch, tileOffset(firstTile + tiles)));
    }
    return archives;
}

std::vector<std::uint8_t> manyPicturesArchive(int count) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    for (int p = 0; p < count; ++p) {
        std::vector<TileData> tiles;
        for (int t = 0; t < 64; ++t) {
            // p shifts the grid by 0 to 6 pixels and also sets the first pixel value, so pictures
            // 0 and 7 share positions but not pixels.
            tiles.push_back(countingTile(static_cast<std::uint16_t>(t % 8 * 16 + p % 7),
                                         static_cast<std::uint16_t>(t / 8 * 16),
                                         static_cast<std::uint8_t>(p + t)));
        }
        contents.addPicture(tiles);
    }
    return encodeArchive(contents);
}

std::string writeHoleTableArchive(const std::string& path, std::uint32_t tiles,
                                  std::uint32_t markedAfterHole) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    std::vector<TileData> picture;
    for (std::uint32_t t = 0; t < tiles; ++t) {
        picture.push_back(countingTile(0, 0, static_cast<std::uint8_t>(t)));
    }
    contents.addPicture(picture);
    std::vector<std::uint8_t> afterHole;
    for (std::uint32_t i = 0; i < markedAfterHole; ++i) {
        const auto record = imageRecord(0, tiles);
        afterHole.insert(afterHole.end(), record.begin(), record.end());
    }
    // The table follows the tiles, so its offsets depend on their number. At 12 bytes a record
    // this one passes 4 GiB and needs 64 bits; the hole before it reads as zeros, that is, as
    // unmarked records.
    const std::uint64_t afterHoleOffset = imageRecordOffset(tiles, kRecordAfterHole);
    return writeSparseFile(path, afterHoleOffset + afterHole.size(),
                           {{0, encodeArchive(contents)}, {afterHoleOffset, afterHole}});
}

std::map<std::string, std::vector<std::uint8_t>> filesIn(const std::string& dir) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files[entry.path().filename().string()] = readBytes(entry.path().string());
    }
    return files;
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : filesIn(dir)) names.push_back(entry.first);
    return names;
}

std::vector<std::uint8_t> exportImageToBmpBytes(const std::string& archivePath,
                                                std::uint32_t number, const std::string& target) {
    // ArchivePath and Palette are globals that outlive a call, so the palette is cleared to keep
    // one export from showing in the next.
    ArchivePath = archivePath;
    Palette = {};
    ExportImageToBmp(target, static_cast<std::int32_t>(number));
    auto bytes = readBytes(target);
    std::filesystem::remove(target);
    return bytes;
}

// Members are initialised in declaration order, so dir and the archive in it exist by now; out is
// so far only a path.
void DemoArchiveTest::SetUp() { std::filesystem::create_directory(out); }

int exportInProcess(const ExportOptions& options, std::string* out, std::string* err) {
    const std::atomic<int> noStop{0};
    std::ostringstream outText;
    std::ostringstream errText;
    const int status = runExport(options, outText, errText, noStop);
    // Text is handed over whatever the status, so a failed run can be inspected too; a null
    // pointer drops it.
    if (out) *out += outText.str();
    if (err) *err += errText.str();
    return status;
}

}  // namespace vork::testing
