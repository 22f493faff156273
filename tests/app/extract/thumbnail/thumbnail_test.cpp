// vork74-extract thumbnail: the size it fits, its pixels, archives without a
// picture or damaged, its options, and the thumbnailer entry run as a file
// manager runs it.

#include "app/extract/thumbnail/thumbnail.h"
#include "archive/file_stream.h"
#include "archive/little_endian.h"
#include "archive/picture.h"
#include "codecs/image/rgb_image.h"
#include "tests/support/decoded_image.h"
#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vork {
namespace {

using testing::Outcome;
using testing::runExtract;
using testing::ScratchDir;

// Runs the thumbnail command on archives written to a scratch directory, then judges it by exit
// status, error text and the decoded PNG. Most archives come from the fixture builders and are
// small. Two kinds are far too large to build in memory: one source computes its bytes from the
// offset asked for, and sparse files hold a few tiles between holes. The bounded-read test calls
// thumbnailPicture directly, because bytes can be counted only on a source the test supplies. The
// last tests cover usage errors and the command line in the thumbnailer entry.
RgbImage decodePng(const std::string& path) {
    testing::DecodedPng png = testing::readPngBack(path, false);
    return {png.width, png.height, std::move(png.pixels)};
}

// One 129 x 81 picture: a counting tile at 112, 64 in a distinct palette.
std::vector<std::uint8_t> oddSizedArchive() {
    ArchiveContents contents;
    contents.palette = testing::distinctPalette();
    // The picture ends 17 pixels past its furthest tile: 112 + 17 = 129 wide, 64 + 17 = 81 high.
    // The first tile counts from 40, so a test can tell pixel (1, 0), index 41, from its
    // neighbours.
    contents.addPicture({testing::countingTile(0, 0, 40), testing::countingTile(112, 64)});
    return encodeArchive(contents);
}

TEST(Thumbnail, WritesPicture0InItsPaletteColoursWhenItFits) {
    ScratchDir scratch;
    const std::string archive = scratch.write("odd.chr", oddSizedArchive());
    const std::string output = scratch.path("thumb.png");
    // 256 exceeds both 129 and 81, so the picture must come out at its own size, neither shrunk
    // nor enlarged.
    const Outcome outcome = runExtract({"thumbnail", archive, output, "256"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out + outcome.err, "");

    const RgbImage png = decodePng(output);
    ASSERT_EQ(png.width, 129);
    ASSERT_EQ(png.height, 81);
    // Pixel (1, 0) is palette index 41: 0x29D629 as red, green, blue.
    EXPECT_EQ(std::vector<std::uint8_t>(png.pixels.begin() + 3, png.pixels.begin() + 6),
              (std::vector<std::uint8_t>{0x29, 0xD6, 0x29}));
}

TEST(Thumbnail, FitsTheAskedSize) {
    ScratchDir scratch;
    const std::string archive = scratch.write("odd.chr", oddSizedArchive());
    // The longer side takes the asked size and the other follows: 81 * 64 / 129 = 40.2 gives 40,
    // and 81 * 128 / 129 = 80.4 gives 80. At size 1 the height would be 0.6, and it must still be
    // one pixel, not none.
    for (const auto& [size, width, height] :
         {std::tuple{64, 64, 40}, std::tuple{128, 128, 80}, std::tuple{1, 1, 1}}) {
        const std::string output = scratch.path("thumb" + std::to_string(size) + ".png");
        const Outcome outcome = runExtract({"thumbnail", archive, output, std::to_string(size)});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const RgbImage png = decodePng(output);
        EXPECT_EQ(png.width, width) << size;
        EXPECT_EQ(png.height, height) << size;
    }
}

TEST(Thumbnail, AnArchiveWithoutPictureWritesNothingAndFails) {
    ScratchDir scratch;
    ArchiveContents contents;
    contents.palette = testing::distinctPalette();
    // A tile and a palette but no image record: tiles alone do not make a picture.
    contents.tiles = {testing::countingTile(0, 0)};
    for (const auto& [name, bytes] :
         {std::pair{"empty.chr", encodeArchive(contents)},
          std::pair{"short.chr", std::vector<std::uint8_t>(5)},
          std::pair{"huge_count.chr", testing::hugeTileCountArchive().bytes}}) {
        const std::string archive = scratch.write(name, bytes);
        const Outcome outcome = runExtract({"thumbnail", archive, scratch.path("t.png"), "128"});
        EXPECT_EQ(outcome.status, 1) << name;
        EXPECT_EQ(outcome.err,
                  "vork74-extract: \"" + archive + "\": the archive holds no picture\n");
        // The output path is the same for all three archives, so a file left by one case also
        // fails those after it.
        EXPECT_FALSE(std::filesystem::exists(scratch.path("t.png"))) << name;
    }
}

TEST(Thumbnail, ADamagedPicture0StillGivesAThumbnail) {
    ScratchDir scratch;
    ArchiveContents pastEnd;
    pastEnd.palette = testing::distinctPalette();
    pastEnd.tiles = {testing::countingTile(0, 0), testing::countingTile(300, 200)};
    pastEnd.images = {{0, 0xFFFFFFFF}};  // runs over the palette, the table and the end
    for (const auto& [name, bytes] : {std::pair{"past_end.chr", encodeArchive(pastEnd)},
                                      std::pair{"hostile.chr", testing::hostileArchive().bytes}}) {
        const std::string output = scratch.path(std::string(name) + ".png");
        const Outcome outcome =
            runExtract({"thumbnail", scratch.write(name, bytes), output, "100"});
        ASSERT_EQ(outcome.status, 0) << name << outcome.err;
        const RgbImage png = decodePng(output);
        // The tile at 300, 200 already makes the first picture wider than 100, so it has to be
        // scaled down. The width is the longer side and is known exactly; for the height only the
        // bound is checked.
        EXPECT_EQ(png.width, 100) << name;
        EXPECT_LE(png.height, 100) << name;
    }
}

// Picture 0 runs for 2^32 - 1 tiles of data, 1.1 TB, in cycles of 1024
// tiles that cover the canvas the same way each time: any whole cycle gives
// the picture. A walk without a bound ends at a ceiling far above it.
class EndlessPictureSource final : public ByteSource {
public:
    // The largest 32-bit count. It is one short of a multiple of 1024, so the last cycle lacks its
    // tile 1023 and that place is filled by the cycle before.
    static constexpr std::uint32_t kTiles = 0xFFFFFFFF;
    static constexpr std::uint64_t kCeiling = 8 * kThumbnailReadBudget;

    // Values run from 1 to 251, so they fit a byte and index 0 never occurs. Tile 250 gives 251,
    // tile 251 gives 1 again, and tile 1024 gives 1 just as tile 0 does. Tiles side by side or one
    // above the other differ, so a misplaced tile shows.
    static std::uint8_t pixelOf(std::uint64_t tile) {
        return static_cast<std::uint8_t>(tile % 1024 % 251 + 1);
    }

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override {
        // At the ceiling the source acts as if the file had ended. A walk without a bound thus
        // finishes and fails the byte check instead of running on for a terabyte.
        if (offset >= size() || read_ >= kCeiling) return 0;
        // The test above keeps both unsigned subtractions from wrapping round.
        const std::size_t count =
            std::min({std::uint64_t{dst.size()}, size() - offset, kCeiling - read_});
        for (std::size_t i = 0; i < count; ++i) dst[i] = byteAt(offset + i);
        read_ += count;
        return count;
    }
    // The image table holds one record, and the file ends right after it.
    std::uint64_t size() const override { return imageTableOffset(kTiles) + chr::kImageRecordSize; }

private:
    // Gives one byte of a little-endian word: index 1 of 0x11223344 is 0x33. The index is taken
    // modulo 4, so callers can pass an offset within a whole table.
    static std::uint8_t byteOf(std::uint32_t word, std::uint64_t index) {
        return static_cast<std::uint8_t>(word >> (8 * (index % 4)));
    }

    // Computes the byte from its offset alone, so the data is the same however the reads are
    // split. The regions are tested in file order (header, tile records, palette, image table),
    // and each subtraction relies on the earlier tests having failed.
    std::uint8_t byteAt(std::uint64_t offset) const {
        if (offset < chr::kHeaderSize)
            return offset >= chr::kTileCountOffset ? byteOf(kTiles, offset) : 0;
        if (offset < paletteOffset(kTiles)) {
            const std::uint64_t tile = (offset - chr::kHeaderSize) / chr::kTileRecordSize;
            const std::uint64_t at = (offset - chr::kHeaderSize) % chr::kTileRecordSize;
            // Tiles fill a grid of 32 by 32, row by row: tile 33 lies at 16, 16, tile 1023 at 496,
            // 496, and tile 1024 is back at 0, 0.
            const std::uint32_t x = tile % 32 * 16;
            const std::uint32_t y = tile / 32 % 32 * 16;
            // The record starts with x and then y, two little-endian bytes each: x = 496 is stored
            // as 0xF0, 0x01. The bytes after that are pixels, all of one value.
            return at < chr::kTileHeaderSize ? byteOf(at < 2 ? x : y, at % 2) : pixelOf(tile);
        }
        if (offset < imageTableOffset(kTiles)) {
            const std::uint64_t at = offset - paletteOffset(kTiles);
            return byteOf(palette_[at / 4], at);
        }
        // readAt turns away offsets at or past size(), so this stays within the single record.
        const std::uint64_t at = offset - imageTableOffset(kTiles);
        // First tile, number of tiles, marker: picture 0 spans the whole tile table.
        const std::uint32_t fields[] = {0, kTiles, chr::ImageMarker};
        return byteOf(fields[at / 4], at);
    }

    const ColorTable palette_ = testing::distinctPalette();
    // Bytes handed out over all reads so far; mutable because readAt is const.
    mutable std::uint64_t read_ = 0;
};

TEST(ThumbnailPicture, ReadsABoundedAmountOfAnyArchive) {
    const EndlessPictureSource endless;
    const testing::CountingSource countingEndless(endless);
    const RgbImage endlessPicture = thumbnailPicture(countingEndless, "endless.chr");
    EXPECT_LE(countingEndless.bytesRead, kThumbnailReadBudget);
    RgbImage expected{kCanvasSide, kCanvasSide, {}};
    for (int y = 0; y < kCanvasSide; ++y) {
        for (int x = 0; x < kCanvasSide; ++x) {
            // Finds the tile of the first cycle that covers the pixel. Pixel (20, 35) lies in tile
            // 2 * 32 + 1 = 65, whose index is 66, so its colour is 66, 189, 66.
            const std::uint8_t index = EndlessPictureSource::pixelOf(y / 16 * 32 + x / 16);
            // distinctPalette: red and blue are the index, green its complement.
            expected.pixels.insert(expected.pixels.end(),
                                   {index, static_cast<std::uint8_t>(255 - index), index});
        }
    }
    EXPECT_EQ(endlessPicture.width, expected.width);
    EXPECT_EQ(endlessPicture.height, expected.height);
    EXPECT_TRUE(endlessPicture.pixels == expected.pixels);

    // A counted run of 100000 records: picture 0 needs record 0 alone.
    ArchiveContents longTable;
    longTable.tiles = {testing::countingTile(0, 0)};
    longTable.images.assign(100000, ImageEntry{0, 1});
    const std::vector<std::uint8_t> bytes = encodeArchive(longTable);
    const MemorySource table(bytes);
    const testing::CountingSource countingTable(table);
    EXPECT_EQ(thumbnailPicture(countingTable, "long.chr").width, 17);
    // Even one byte for each of the 100000 records would break this bound, so a walk over the
    // table cannot pass.
    EXPECT_LT(countingTable.bytesRead, 4096u);
}

// Lays the colours out as the archive stores them, entry i in little-endian order at bytes 4 * i
// to 4 * i + 3.
std::vector<std::uint8_t> paletteBytes(const ColorTable& palette) {
    std::vector<std::uint8_t> bytes(chr::kPaletteSize);
    for (int i = 0; i < chr::kPaletteEntries; ++i) writeU32Le(bytes.data() + 4 * i, palette[i]);
    return bytes;
}

// Sparse files of a terabyte or more that hold a few tiles: picture 0 of
// 2^32 - 1 tiles, a record pointing near the end of the tile table, and an
// image table that is a hole of 4.8 GB.
TEST(Thumbnail, HugeSparseArchivesGiveTheirPicture0) {
    ScratchDir scratch;
    constexpr std::uint32_t kTiles = 0xFFFFFFFF;
    const auto palette = paletteBytes(testing::distinctPalette());
    // Only the first and last tile are written. Holes read as zeros, so the records between them
    // decode as tiles at 0, 0 with pixels of index 0.
    const std::string billions = writeSparseFile(
        scratch.path("billions.chr"), imageTableOffset(kTiles) + chr::kImageRecordSize,
        {{0, testing::tileCountHeader(kTiles)},
         {tileOffset(0), testing::tileRecord(testing::countingTile(0, 0))},
         {tileOffset(kTiles - 1), testing::tileRecord(testing::solidTile(32, 0, 9))},
         {paletteOffset(kTiles), palette},
         {imageTableOffset(kTiles), testing::imageRecord(0, kTiles)}});
    // The run starts at 0xFFFFFF00 and has 0xFF tiles, so its last is 0xFFFFFFFE, the final tile
    // of the table. Both written tiles belong to it, the first and the last.
    const std::string far = writeSparseFile(
        scratch.path("far.chr"), imageTableOffset(kTiles) + chr::kImageRecordSize,
        {{0, testing::tileCountHeader(kTiles)},
         {tileOffset(0xFFFFFF00), testing::tileRecord(testing::countingTile(16, 8))},
         {tileOffset(0xFFFFFFFE), testing::tileRecord(testing::countingTile(40, 0, 9))},
         {paletteOffset(kTiles), palette},
         {imageTableOffset(kTiles), testing::imageRecord(0xFFFFFF00, 0xFF)}});
    const std::string holeTable = testing::writeHoleTableArchive(scratch.path("table.chr"), 3, 1);
    for (const std::string& archive : {billions, far, holeTable}) {
        SCOPED_TRACE(archive);
        // The same path serves each archive, so from the second on the command has to replace an
        // existing file; a stale one would fail the comparison.
        const std::string output = scratch.path("thumb.png");
        // 512 leaves these pictures unscaled, which lets their pixels be compared one for one with
        // the assembled picture.
        const Outcome outcome = runExtract({"thumbnail", archive, output, "512"});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const FileStream file = FileStream::openRead(archive);
        ColorTable colors{};
        readPalette(file, *readTileCount(file), colors);
        // The expected picture is put together here with the archive functions, from the same
        // record 0 that the command has to use.
        const RgbImage expected = toRgbImage(
            assemblePicture(file, readImageRecord(file, *readTileCount(file), 0)), colors);
        const RgbImage png = decodePng(output);
        EXPECT_EQ(png.width, expected.width);
        EXPECT_EQ(png.height, expected.height);
        EXPECT_TRUE(png.pixels == expected.pixels);
    }
}

TEST(Thumbnail, AFileThatCannotBeOpenedOrWrittenIsNamed) {
    ScratchDir scratch;
    const std::string archive = scratch.write("odd.chr", oddSizedArchive());
    const std::string missing = scratch.path("missing.chr");
    const std::string noDirectory = scratch.path("no-such-dir/t.png");
    // Each case has one bad path, and the error must name that one: first the archive, then the
    // output.
    for (const auto& [from, to, named] : {std::tuple{missing, scratch.path("t.png"), missing},
                                          std::tuple{archive, noDirectory, noDirectory}}) {
        const Outcome outcome = runExtract({"thumbnail", from, to, "64"});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find(named), std::string::npos) << outcome.err;
    }
    // The one file is odd.chr itself; neither failed run may add anything beside it.
    EXPECT_EQ(testing::filesIn(scratch.path(".")).size(), 1u);  // no temporary left
}

TEST(ThumbnailOptions, BadSizesAndMissingArgumentsAreUsageErrors) {
    // No a.chr is created here, so status 2 instead of 1 shows that the arguments are judged
    // before the archive is opened.
    const std::vector<std::vector<std::string>> cases = {
        {"thumbnail", "a.chr", "t.png"},
        {"thumbnail", "a.chr", "t.png", "0"},
        {"thumbnail", "a.chr", "t.png", "4097"},
        {"thumbnail", "a.chr", "t.png", "big"},
        {"thumbnail", "a.chr", "t.png", "64", "extra"}};
    for (const auto& arguments : cases) {
        const Outcome outcome = runExtract(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments.size() << " " << arguments.back();
        EXPECT_TRUE(outcome.err.ends_with("\nTry 'vork74-extract thumbnail --help'.\n"))
            << outcome.err;
    }
}

// The Exec line split into words, as file managers do; the program name
// stays as the entry has it.
std::vector<std::string> thumbnailerCommand() {
    std::ifstream entry(VORK_THUMBNAILER);
    std::string line;
    // Stops with the first Exec= line still in the variable. A key such as TryExec= does not
    // match, as the line has to start with Exec=.
    while (std::getline(entry, line) && !line.starts_with("Exec=")) {
    }
    std::istringstream words(line.substr(5));
    std::vector<std::string> command;
    // Splits at white space alone, so quotes in the entry would stay part of the words.
    for (std::string word; words >> word;) command.push_back(word);
    return command;
}

TEST(ThumbnailerEntry, RunsAsAFileManagerRunsIt) {
    std::vector<std::string> command = thumbnailerCommand();
    ASSERT_FALSE(command.empty());
    EXPECT_EQ(command.front(), "vork74-extract");
    // runExtract supplies the program itself and takes just the arguments.
    command.erase(command.begin());

    ScratchDir scratch;
    // The space checks that a path put in after the splitting stays one argument, and the capitals
    // that the command does not depend on a lower-case extension.
    const std::string archive = scratch.write("my pictures.CHR", oddSizedArchive());
    const std::string output = scratch.path("thumb.png");
    for (std::string& word : command) {
        // A placeholder is replaced only when it is a whole word; one inside a longer word would
        // reach the command as it stands.
        if (word == "%i") word = archive;
        if (word == "%o") word = output;
        if (word == "%s") word = "32";
    }
    const Outcome outcome = runExtract(command);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const RgbImage png = decodePng(output);
    EXPECT_EQ(png.width, 32);
    // 81 * 32 / 129 = 20.1, so 20.
    EXPECT_EQ(png.height, 20);
}

}  // namespace
}  // namespace vork
