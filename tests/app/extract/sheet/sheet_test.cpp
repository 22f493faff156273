// vork74-extract sheet: its grid, pictures found pixel for pixel in a large
// cell and reduced in a small one, the numbers under them, transparency, and
// what it refuses.

#include "app/extract/sheet/png_stream.h"
#include "app/extract/sheet/sheet_picture.h"
#include "codecs/image/rgb_image.h"
#include "codecs/png/png_chunks.h"
#include "tests/support/decoded_image.h"
#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace vork {
namespace {

using testing::Outcome;
using testing::runExtract;
using testing::ScratchDir;

// Puts the decoded PNG into a canvas, so that the tests can reach a pixel by column and row, four
// bytes each with the opacity last.
RgbaCanvas decodeRgba(const std::string& path) {
    testing::DecodedPng png = testing::readPngBack(path, true);
    RgbaCanvas image;
    image.width = png.width;
    image.height = png.height;
    image.pixels = std::move(png.pixels);
    return image;
}

// Three pictures of odd sizes: 129 x 81, 17 x 17 and 33 x 161.
ArchiveContents threePictures() {
    ArchiveContents contents;
    contents.palette = testing::distinctPalette();
    // Entry 0 is the ground of the sheet; countInk looks for exactly these three bytes, so the two
    // must change together.
    contents.palette[0] = 0x203040;
    // A counting tile covers 17 x 17 pixels, so the one at 112, 64 makes the picture 112 + 17 =
    // 129 wide and 64 + 17 = 81 high. The third picture gets 33 x 161 from 16, 144 in the same
    // way.
    contents.addPicture({testing::countingTile(0, 0, 40), testing::countingTile(112, 64)});
    contents.addPicture({testing::countingTile(0, 0, 90)});
    contents.addPicture({testing::solidTile(0, 0, 7), testing::countingTile(16, 144, 3)});
    return contents;
}

Picture pictureOf(const ArchiveContents& contents, std::uint32_t number) {
    const auto bytes = encodeArchive(contents);
    const MemorySource source(bytes);
    // Takes the picture straight from the encoded archive, so the expected pixels don't pass
    // through a sheet. The tile count is used unchecked, so contents must encode to an archive
    // whose count can be read.
    return assemblePicture(source, readImageRecord(source, *readTileCount(source), number));
}

// The w x h block of sheet at left, top as RGB.
RgbImage block(const RgbaCanvas& sheet, int left, int top, int width, int height) {
    RgbImage image{width, height, {}};
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::uint8_t* pixel = sheet.at(left + column, top + row);
            // Copies red, green and blue and leaves out the opacity, to match the three bytes per
            // pixel of an RgbImage.
            image.pixels.insert(image.pixels.end(), pixel, pixel + 3);
        }
    }
    return image;
}

// One row of cells: picture k's square starts at k * (cell + 8) + 4, 4, and
// the picture is centred in it.
void expectPicturesInRow(const RgbaCanvas& sheet, const ArchiveContents& contents, int cell,
                         const std::vector<std::pair<int, int>>& sizes) {
    for (std::uint32_t k = 0; k < sizes.size(); ++k) {
        const RgbImage expected =
            scaleToFit(toRgbImage(pictureOf(contents, k), contents.palette), cell);
        // The expected picture comes from scaleToFit itself, so its size is checked against fixed
        // numbers first. A failure leaves this helper only, and the caller goes on with its next
        // cell size.
        ASSERT_EQ(std::pair(expected.width, expected.height), sizes[k]) << k;
        // The division rounds down, so an odd pixel of space goes to the right or the bottom.
        // Picture 1, 17 wide in a cell of 200, starts at 208 + 4 + 91 = 303.
        const int left = static_cast<int>(k) * (cell + 8) + 4 + (cell - expected.width) / 2;
        const int top = 4 + (cell - expected.height) / 2;
        EXPECT_EQ(block(sheet, left, top, expected.width, expected.height).pixels, expected.pixels)
            << "picture " << k << " at cell " << cell;
    }
}

TEST(Sheet, PicturesThatFitAreDrawnPixelForPixelAndLargerOnesReduced) {
    ScratchDir dir;
    const ArchiveContents contents = threePictures();
    const std::string archive = dir.write("three.chr", encodeArchive(contents));
    // In a cell of 32 the longer side becomes 32 and the other is rounded to the nearest pixel: 81
    // * 32 / 129 = 20.1 gives 20, and 33 * 32 / 161 = 6.6 gives 7. The 17 x 17 picture fits and is
    // not enlarged.
    const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> cases = {
        {200, {{129, 81}, {17, 17}, {33, 161}}},
        {32, {{32, 20}, {17, 17}, {7, 32}}},
    };
    for (const auto& [cell, sizes] : cases) {
        const std::string output = dir.path("sheet" + std::to_string(cell) + ".png");
        const Outcome outcome = runExtract(
            {"sheet", archive, "-o", output, "--cell", std::to_string(cell), "--columns", "3"});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out + outcome.err, "");
        const RgbaCanvas sheet = decodeRgba(output);
        // Each column is the cell plus a margin of 4 on either side: 624 pixels for cells of 200,
        // 120 for cells of 32.
        EXPECT_EQ(sheet.width, 3 * (cell + 8));
        expectPicturesInRow(sheet, contents, cell, sizes);
    }
}

// Pixels of the ground's colour and of the white ink, counted in a block.
struct InkCount {
    int ground = 0;
    int ink = 0;
};

InkCount countInk(const RgbaCanvas& sheet, int left, int top, int width, int height) {
    InkCount count;
    for (int row = top; row < top + height; ++row) {
        for (int column = left; column < left + width; ++column) {
            const std::uint8_t* p = sheet.at(column, row);
            if (p[0] == 0x20 && p[1] == 0x30 && p[2] == 0x40) ++count.ground;
            // Ink has to be nearly white in all three channels. A pixel halfway between the ground
            // and white has a red of about 0x8F and counts as neither.
            if (p[0] > 0xC0 && p[1] > 0xC0 && p[2] > 0xC0) ++count.ink;
        }
    }
    return count;
}

TEST(Sheet, EachCellCarriesItsNumberUnderThePictureOnTheGroundOfEntry0) {
    ScratchDir dir;
    const std::string archive = dir.write("three.chr", encodeArchive(threePictures()));
    // No output is named, so the sheet goes beside the archive as three_sheet.png.
    const Outcome outcome = runExtract({"sheet", archive, "--cell", "64", "--columns", "2"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const RgbaCanvas sheet = decodeRgba(dir.path("three_sheet.png"));
    ASSERT_EQ(sheet.width, 2 * 72);
    // Three pictures in two columns take two rows, so half the height is one cell.
    const int cellHeight = sheet.height / 2;
    // The square and its margins take 72 rows; anything beyond them is room for the number.
    ASSERT_GT(cellHeight, 72);
    for (int cell = 0; cell < 4; ++cell) {
        // Cells are counted along the rows: cell 3 is at left 72 and top cellHeight.
        const int left = cell % 2 * 72;
        const int top = cell / 2 * cellHeight;
        // The picture's square ends at row 4 + 64 = 68, so the rows from 70 on can hold the number
        // but nothing of the picture.
        const InkCount number = countInk(sheet, left, top + 70, 72, cellHeight - 70);
        // Compares two truths, so it checks both ways: cells 0 to 2 must have more than 20 pixels
        // of ink, and cell 3 must not.
        EXPECT_EQ(number.ink > 20, cell < 3) << "number of cell " << cell;
        EXPECT_GT(number.ground, 0);
        // The 4 rows above the square must be ground across the full width, 288 pixels, so nothing
        // spills over from the cell above.
        EXPECT_EQ(countInk(sheet, left, top, 72, 4).ground, 72 * 4) << "margin of cell " << cell;
    }
    EXPECT_EQ(countInk(sheet, 72, cellHeight, 72, cellHeight).ground, 72 * cellHeight)
        << "the cell after the last picture";
}

TEST(Sheet, TransparentMakesIndex0AndTheGroundSeeThrough) {
    ScratchDir dir;
    const ArchiveContents contents = threePictures();
    const std::string archive = dir.write("three.chr", encodeArchive(contents));
    const std::string output = dir.path("t.png");
    const Outcome outcome = runExtract(
        {"sheet", archive, "-o", output, "--numbers", "1", "--cell", "40", "--transparent"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const RgbaCanvas sheet = decodeRgba(output);
    // The chosen picture gets the first cell, though its number is 1: one column of 40 + 8.
    ASSERT_EQ(sheet.width, 48);
    // The corner lies in the margin, outside any picture, so this is the ground itself.
    EXPECT_EQ(sheet.at(0, 0)[3], 0);
    // Picture 1 is one counting tile from index 90 at 4 + 11, 4 + 11: its
    // 17th column and row are index 0.
    const std::uint8_t* first = sheet.at(15, 15);
    // Index 90 must keep its colour and be fully opaque; only index 0 turns transparent.
    EXPECT_EQ(std::vector<std::uint8_t>(first, first + 4),
              (std::vector<std::uint8_t>{90, 255 - 90, 90, 255}));
    EXPECT_EQ(sheet.at(15 + 16, 15)[3], 0);
    EXPECT_EQ(sheet.at(15, 15 + 16)[3], 0);
}

TEST(Sheet, CtrlCStopsWithStatus130LeavingNothing) {
    ScratchDir dir;
    const std::string archive = dir.write("many.chr", testing::manyPicturesArchive(400));
    testing::Child child({"sheet", archive, "--cell", "32"});
    // The sheet is written to a temporary file ending in .part, so the file's appearance shows
    // that writing has begun. A fixed delay could send the signal before that.
    const auto started = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path("."))) {
            if (entry.path().filename().string().ends_with(".part")) return true;
        }
        return false;
    };
    // If no temporary file ever appears, the wait ends after 20 seconds and the checks below
    // decide the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!started() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child.pid(), SIGINT);
    const Outcome outcome = child.wait();
    EXPECT_EQ(outcome.status, 130);
    EXPECT_EQ(outcome.err, "vork74-extract: interrupted; no sheet written\n");
    // Only the archive is left: the temporary file is gone and no sheet took its place.
    EXPECT_EQ(testing::filesIn(dir.path(".")).size(), 1u);
}

// What a killed sheet leaves is removed by the next one, unless its writer
// still holds it locked.
TEST(Sheet, ARerunRemovesTheTemporaryFileOfAKilledSheet) {
    ScratchDir dir;
    const std::string archive = dir.write("three.chr", encodeArchive(threePictures()));
    // Both files get the same age, so only the lock can tell the killed writer's file from the
    // live one's.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const std::string killed = dir.write(".three_sheet.png.4242.0.part", {'x'});
    const std::string live = dir.write(".three_sheet.png.4242.1.part", {'x'});
    std::filesystem::last_write_time(killed, old);
    std::filesystem::last_write_time(live, old);
    const Outcome outcome = [&] {
        // The lock lasts until the lambda returns, which is after the sheet has run to its end.
        // Without the lambda it would be held until the end of the test.
        const testing::ForeignLock writer(live);
        return runExtract({"sheet", archive});
    }();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(dir.path("three_sheet.png")));
}

// The font the numbers are drawn in is read too: a sheet never replaces it.
// fontconfig is pointed at a copy of the system's sans-serif font.
TEST(Sheet, NeverWritesOverItsFont) {
    ScratchDir dir;
    const std::string archive = dir.write("three.chr", encodeArchive(threePictures()));
    const std::string font = dir.path("fonts/sans.ttf");
    std::filesystem::create_directory(dir.path("fonts"));
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font);
    // The configuration names only this folder, so the copy is the one font that can be found, and
    // the cache stays in the scratch directory too.
    const std::string conf = "<?xml version=\"1.0\"?><fontconfig><dir>" + dir.path("fonts") +
                             "</dir><cachedir>" + dir.path("cache") + "</cachedir></fontconfig>";
    const std::string config = dir.write("fonts.conf", {conf.begin(), conf.end()});
    const auto fontBytes = testing::readBytes(font);
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
    // The program inherits the variable from this process. It is removed right after the run, so
    // later tests find the system's fonts again.
    const Outcome outcome = runExtract({"sheet", archive, "-o", font});
    ::unsetenv("FONTCONFIG_FILE");
    EXPECT_EQ(outcome.status, 1);
    // The path appears twice, once as the output asked for and once as the font in use.
    EXPECT_EQ(outcome.err, "vork74-extract: \"" + font + "\" is the font \"" + font +
                               "\" itself; choose another output file; nothing written\n");
    // The message alone doesn't prove that the font was spared, so its bytes are compared with
    // those read before the run.
    EXPECT_EQ(testing::readBytes(font), fontBytes);
}

// Some readers refuse more than a million rows; PNG allows 2^31 - 1.
TEST(Sheet, APngTallerThanAMillionRowsIsWritten) {
    ScratchDir dir;
    const std::string path = dir.path("tall.png");
    constexpr int kRows = 1'000'001;
    constexpr int kBand = 1001;
    const RgbaCanvas band(1, kBand, Rgba{1, 2, 3, 255});
    PngStream png(path, 1, kRows, false, 4);
    // The same band is written again and again, so the whole image is never in memory. 999 bands
    // make 999999 rows, and the last call writes only the 2 that remain.
    for (int row = 0; row < kRows; row += kBand) png.writeRows(band, std::min(kBand, kRows - row));
    png.finish();
    const auto bytes = testing::readBytes(path);
    // 33 bytes are the 8 of the PNG signature and the 25 of the IHDR chunk, so the reads below
    // stay within the file.
    ASSERT_GT(bytes.size(), 33u);
    // The width follows the signature (8), the chunk's length (4) and its type (4), which puts it
    // at offset 16; the height comes 4 bytes later.
    EXPECT_EQ(readU32Be(&bytes[16]), 1u);  // IHDR width
    EXPECT_EQ(readU32Be(&bytes[20]), static_cast<std::uint32_t>(kRows));
    // The last chunk is empty: 4 bytes of length, 4 of type and 4 of checksum, so its type starts
    // 8 bytes before the end.
    EXPECT_EQ(std::string(bytes.end() - 8, bytes.end() - 4), "IEND");
}

TEST(Sheet, WhatItRefuses) {
    ScratchDir dir;
    const std::string archive = dir.write("three.chr", encodeArchive(threePictures()));
    const std::string empty = dir.write("empty.chr", testing::hugeTileCountArchive().bytes);
    const std::string missing = dir.path("missing.chr");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // The archive holds pictures 0 to 2, so 5-9 chooses none. Having nothing to draw gives status
    // 1 like a file error, while a cell of 513 or --hidden together with --numbers is a usage
    // error with status 2.
    const Case cases[] = {
        {{"sheet", empty}, 1, "\"" + empty + "\": no picture to put on the sheet"},
        {{"sheet", archive, "--numbers", "5-9"}, 1, "no picture to put on the sheet"},
        {{"sheet", missing}, 1, missing},
        {{"sheet", archive, "-o", dir.path("no-dir/s.png")}, 1, dir.path("no-dir/s.png")},
        {{"sheet", archive, "--cell", "513"}, 2, "\nTry 'vork74-extract sheet --help'.\n"},
        {{"sheet", archive, "--hidden", "--numbers", "1"},
         2,
         "\nTry 'vork74-extract sheet --help'.\n"},
        {{"sheet", archive, "--background", "red"}, 2, "--background must be RRGGBB"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runExtract(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments.back();
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
    // The two files are the archives written above.
    EXPECT_EQ(testing::filesIn(dir.path(".")).size(), 2u);  // nothing written, nothing left
}

}  // namespace
}  // namespace vork
