/*
 * Builds the archives the exporter tests run on, and runs exports and reads their files back for
 * those tests. An archive is kept as bytes in memory with two lists of picture numbers expected
 * from it: those in the counted run, and those found when hidden records are taken in too. Damage
 * is done either in the contents before encoding or in the encoded bytes afterwards. The BMP
 * helper passes its input through global variables, so two calls must not overlap.
 */
#include "extract_fixtures.h"

#include "demo_archive.h"
#include "export_image.h"
#include "export_run.h"
#include "little_endian.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <filesystem>
#include <numeric>
#include <sstream>

namespace vork::testing {

void PrintTo(const TestArchive& archive, std::ostream* out) { *out << archive.name; }

TestArchive demoArchive() {
    return {"demo", readBytes(VORK_DEMO_ARCHIVE), {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}};
}

TestArchive truncatedArchive() {
    ArchiveContents contents = makeDemoArchive();
    const auto tileCount = static_cast<std::uint32_t>(contents.tiles.size());
    // Picture 6 starts three tiles before the end of the tile table yet asks for 40. Picture 7 is
    // there to be cut into: losing the last 7 bytes takes it out of both lists, which end at 6.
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
    // Each pair is a first tile and a count, against a table of five tiles. 2 + 0xFFFFFFFE wraps
    // to 0 in 32 bits, so a bounds check on the plain sum would let it through. All five records
    // still count as pictures.
    contents.images = {{0, 5}, {0, 0xFFFFFFFF}, {0xFFFFFFF0, 0x20}, {3, 0}, {2, 0xFFFFFFFE}};
    return {"hostile", encodeArchive(contents), {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}};
}

TestArchive hiddenRecordsArchive() {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    for (std::uint16_t i = 0; i < 6; ++i) contents.addPicture({countingTile(i * 8, i * 4, i)});
    // A marker of 0 ends the counted run at record 3, so the first list stops at 2 while the
    // second goes on with 4 and 5.
    contents.images[3].marker = 0;
    return {"hidden", encodeArchive(contents), {0, 1, 2}, {0, 1, 2, 4, 5}};
}

TestArchive hugeTileCountArchive() {
    TestArchive archive = hiddenRecordsArchive();
    // Patched after encoding, so that the count disagrees with the tiles really there; such a
    // table cannot fit, hence two empty lists.
    writeU32Le(archive.bytes.data() + kTileCountOffset, 0xFFFFFFFF);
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

std::vector<std::uint8_t> manyPicturesArchive(int count) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    for (int p = 0; p < count; ++p) {
        std::vector<TileData> tiles;
        // The 64 tiles form a grid of 8 by 8 in steps of 16, shifted by p % 7 so that neighbouring
        // pictures differ: tile 9 of picture 10 gets 1 * 16 + 3 = 19 and 1 * 16 = 16.
        for (int t = 0; t < 64; ++t) {
            tiles.push_back(countingTile(static_cast<std::uint16_t>(t % 8 * 16 + p % 7),
                                         static_cast<std::uint16_t>(t / 8 * 16),
                                         static_cast<std::uint8_t>(p + t)));
        }
        contents.addPicture(tiles);
    }
    return encodeArchive(contents);
}

std::map<std::string, std::vector<std::uint8_t>> filesIn(const std::string& dir) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files[entry.path().filename().string()] = readBytes(entry.path().string());
    }
    return files;
}

std::vector<std::uint8_t> exportImageToBmpBytes(const std::string& archivePath,
                                                std::uint32_t number, const std::string& target) {
    ArchivePath = archivePath;
    // Cleared so that no colours from an earlier call can show up in this picture.
    Palette = {};
    ExportImageToBmp(target, static_cast<std::int32_t>(number));
    auto bytes = readBytes(target);
    std::filesystem::remove(target);
    return bytes;
}

int exportInProcess(const ExportOptions& options, std::string* out, std::string* err) {
    const std::atomic<int> noStop{0};
    std::ostringstream outText;
    std::ostringstream errText;
    const int status = runExport(options, outText, errText, noStop);
    // Appends, so one string can collect the output of several runs; a null pointer drops the
    // text.
    if (out) *out += outText.str();
    if (err) *err += errText.str();
    return status;
}

DecodedPng readPngBack(const std::string& path, bool withAlpha) {
    png_image description{};
    description.version = PNG_IMAGE_VERSION;
    DecodedPng image;
    if (!png_image_begin_read_from_file(&description, path.c_str())) {
        ADD_FAILURE() << path << ": " << description.message;
        return image;
    }
    // Must be set between the two libpng calls: PNG_IMAGE_SIZE below works out the buffer from the
    // format, 4 bytes a pixel with alpha and 3 without.
    description.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    image.width = static_cast<int>(description.width);
    image.height = static_cast<int>(description.height);
    image.pixels.resize(PNG_IMAGE_SIZE(description));
    EXPECT_TRUE(png_image_finish_read(&description, nullptr, image.pixels.data(), 0, nullptr))
        << path << ": " << description.message;
    return image;
}

}  // namespace vork::testing
