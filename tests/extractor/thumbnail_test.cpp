// vork74-extract thumbnail: the size it fits, its pixels, archives without a
// picture or damaged, its options, and the thumbnailer entry run as a file
// manager runs it.

#include "extract_fixtures.h"
#include "rgb_image.h"
#include "subprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vork {
namespace {

using testing::Outcome;
using testing::runExtract;
using testing::ScratchDir;

RgbImage decodePng(const std::string& path) {
    testing::DecodedPng png = testing::readPngBack(path, false);
    return {png.width, png.height, std::move(png.pixels)};
}

// One 129 x 81 picture: a counting tile at 112, 64 in a distinct palette.
std::vector<std::uint8_t> oddSizedArchive() {
    ArchiveContents contents;
    contents.palette = testing::distinctPalette();
    // The first tile puts index 41 at pixel (1, 0), which the colour check needs; the second, far
    // from the corner, stretches the picture to its odd size.
    contents.addPicture({testing::countingTile(0, 0, 40), testing::countingTile(112, 64)});
    return encodeArchive(contents);
}

// A size of 256 exceeds both 129 and 81, and a picture that fits is written as it is, not
// enlarged. Success prints nothing on either stream.
TEST(Thumbnail, WritesPicture0InItsPaletteColoursWhenItFits) {
    ScratchDir scratch;
    const std::string archive = scratch.write("odd.chr", oddSizedArchive());
    const std::string output = scratch.path("thumb.png");
    const Outcome outcome = runExtract({"thumbnail", archive, output, "256"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out + outcome.err, "");

    // Three bytes make a pixel, so pixel (1, 0) sits at bytes 3 to 5.
    const RgbImage png = decodePng(output);
    ASSERT_EQ(png.width, 129);
    ASSERT_EQ(png.height, 81);
    // Pixel (1, 0) is palette index 41: 0x29D629 as red, green, blue.
    EXPECT_EQ(std::vector<std::uint8_t>(png.pixels.begin() + 3, png.pixels.begin() + 6),
              (std::vector<std::uint8_t>{0x29, 0xD6, 0x29}));
}

// The size limits the longer side and the other follows in proportion: at 64 the height is 81 * 64
// / 129, about 40.2, so 40; at 128 it is 80. At 1 it would be about 0.6, yet comes out as one
// pixel.
TEST(Thumbnail, FitsTheAskedSize) {
    ScratchDir scratch;
    const std::string archive = scratch.write("odd.chr", oddSizedArchive());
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

// Several ways to hold no picture share one message and status 1, among them a tile that no image
// entry uses and a file of five zero bytes.
TEST(Thumbnail, AnArchiveWithoutPictureWritesNothingAndFails) {
    ScratchDir scratch;
    ArchiveContents contents;
    contents.palette = testing::distinctPalette();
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
        // The runs share this output path, so a file written by one of them would show here.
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
        // A width of exactly 100 means the picture was at least that wide and its width set the
        // scale. The height depends on what the damaged entry makes of the bytes, so only its
        // limit is checked.
        EXPECT_EQ(png.width, 100) << name;
        EXPECT_LE(png.height, 100) << name;
    }
}

TEST(Thumbnail, AFileThatCannotBeOpenedOrWrittenIsNamed) {
    ScratchDir scratch;
    const std::string archive = scratch.write("odd.chr", oddSizedArchive());
    const std::string missing = scratch.path("missing.chr");
    const std::string noDirectory = scratch.path("no-such-dir/t.png");
    // Each case gives the input, the output and the path the message must name: first an input
    // that does not exist, then an output whose directory does not.
    for (const auto& [from, to, named] : {std::tuple{missing, scratch.path("t.png"), missing},
                                          std::tuple{archive, noDirectory, noDirectory}}) {
        const Outcome outcome = runExtract({"thumbnail", from, to, "64"});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find(named), std::string::npos) << outcome.err;
    }
    EXPECT_EQ(testing::filesIn(scratch.path(".")).size(), 1u);  // no temporary left
}

// Usage errors end with status 2, while a file that fails gives 1. The test makes no a.chr, so the
// arguments are checked before the archive is opened. Sizes 0 and 4097 are out of range, though 1
// passes above.
TEST(ThumbnailOptions, BadSizesAndMissingArgumentsAreUsageErrors) {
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
    // The empty body is meant: the condition reads on and leaves the first Exec= line in line,
    // whose five-character key is cut off below.
    while (std::getline(entry, line) && !line.starts_with("Exec=")) {
    }
    std::istringstream words(line.substr(5));
    std::vector<std::string> command;
    for (std::string word; words >> word;) command.push_back(word);
    return command;
}

TEST(ThumbnailerEntry, RunsAsAFileManagerRunsIt) {
    std::vector<std::string> command = thumbnailerCommand();
    ASSERT_FALSE(command.empty());
    EXPECT_EQ(command.front(), "vork74-extract");
    // runExtract takes the arguments alone, as in the other tests, so the program name goes once
    // it has been checked.
    command.erase(command.begin());

    ScratchDir scratch;
    const std::string archive = scratch.write("my pictures.CHR", oddSizedArchive());
    const std::string output = scratch.path("thumb.png");
    for (std::string& word : command) {
        // The words are split before the paths go in, so the blank in "my pictures.CHR" stays
        // within one argument. A placeholder is replaced only where it is a whole word.
        if (word == "%i") word = archive;
        if (word == "%o") word = output;
        if (word == "%s") word = "32";
    }
    const Outcome outcome = runExtract(command);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const RgbImage png = decodePng(output);
    EXPECT_EQ(png.width, 32);
    // 81 * 32 / 129 is about 20.1, hence 20.
    EXPECT_EQ(png.height, 20);
}

}  // namespace
}  // namespace vork
