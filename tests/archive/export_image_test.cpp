/*
 * Runs the window's export and image count against scratch archives and checks the files written,
 * the globals left behind and what the user is shown. The code under test takes its input from the
 * global ArchivePath and reaches the window through operations installed with setWindowOperations,
 * so the fixture sets both before each test and a RecordingWindow keeps the captions and messages.
 * Palette outlives an export, which some checks depend on. The failure tests reuse the fixture and
 * expect the title to return even when an error is thrown.
 */
#include "archive/export_image.h"
#include "archive/file_stream.h"
#include "archive/little_endian.h"
#include "archive/rendered_picture.h"
#include "archive/texts.h"
#include "tests/support/archive_fixtures.h"
#include "tests/support/golden_picture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vork {
namespace {

using testing::countingTile;
using testing::distinctPalette;
using testing::readBytes;
using testing::RecordingWindow;
using testing::ScratchDir;
using testing::solidTile;

class ExportImageToBmpTest : public ::testing::Test {
protected:
    void SetUp() override {
        setWindowOperations(&window);
        // Palette is global and a short archive fills only part of it, so colours from an earlier
        // test would otherwise show through.
        Palette = {};
        contents.palette = distinctPalette();
        contents.addPicture({countingTile(16, 32), solidTile(40, 8, 3)});
        contents.images.push_back({0, 1, 0});  // number 1 holds no picture
        ArchivePath = dir.write("pics.chr", encodeArchive(contents));
    }
    // The window is a member of the fixture and dies with it; the global pointer must be cleared
    // before that.
    void TearDown() override { setWindowOperations(nullptr); }

    // The captions expected of one export, in order. Success, a missing picture and a thrown error
    // must all give exactly this pair.
    const std::vector<std::string> busyThenTitle{kBusyCaption, kWindowTitle};
    RecordingWindow window;
    ScratchDir dir;
    ArchiveContents contents;
};

// The picture's bytes are checked against the golden one below; here what
// the export leaves in the globals and the window.
TEST_F(ExportImageToBmpTest, SetsTheBoundsThePaletteAndTheCaption) {
    ExportImageToBmp(dir.path("out.bmp"), 0);
    // The bounds are the largest tile x and the largest tile y, taken separately: 40 comes from
    // the second tile and 32 from the first.
    EXPECT_EQ(MaxX, 40);
    EXPECT_EQ(MaxY, 32);
    EXPECT_EQ(Palette, contents.palette);
    EXPECT_EQ(window.captions, busyThenTitle);
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(ExportImageToBmpTest, WritesTheGoldenPictureByteForByte) {
    ArchivePath = dir.write("golden.chr", testing::goldenArchive());
    const std::string target = dir.path("out.bmp");
    ExportImageToBmp(target, 0);
    EXPECT_EQ(readBytes(target), testing::goldenBmp());
    EXPECT_EQ(MaxX, 0);
    EXPECT_EQ(MaxY, 0);
}

// The exporter's BMPs in the golden folder are the window's too: the same
// archive, number and background give the same bytes.
TEST_F(ExportImageToBmpTest, WritesTheGoldenFoldersPicturesByteForByte) {
    const std::string golden = VORK_GOLDEN_DIR;
    ArchivePath = golden + "/archives/odd.chr";
    struct Case {
        const char* folder;
        bool background;
    };
    int checked = 0;
    for (const Case c : {Case{"export_bmp", false}, Case{"export_bmp_background", true}}) {
        window.background = c.background;
        window.color = 0x000080FF;  // FF8000 as the window holds it
        for (const auto& entry :
             std::filesystem::directory_iterator(golden + "/expected/" + c.folder)) {
            const std::string name = entry.path().stem().string();  // odd_0003
            // The number follows the last underscore, and stoi reads it as decimal despite the
            // leading zeros: "0003" gives 3.
            const auto number = std::stoi(name.substr(name.rfind('_') + 1));
            const std::string target = dir.path(name + ".bmp");
            ExportImageToBmp(target, number);
            EXPECT_TRUE(readBytes(target) == readBytes(entry.path().string())) << entry.path();
            ++checked;
        }
    }
    // Without this count, empty folders would let the test pass with nothing compared.
    EXPECT_EQ(checked, 3 + 2);  // --hidden reaches picture 3, the plain export 0 and 1
}

TEST_F(ExportImageToBmpTest, ARecordWithoutThePictureLeavesAnEmptyFileAndTellsTheUserOnce) {
    // The target starts with three bytes, so finding it empty shows that the export cleared it and
    // wrote nothing afterwards.
    const std::string target = dir.write("out.bmp", {1, 2, 3});
    ExportImageToBmp(target, 1);

    EXPECT_TRUE(readBytes(target).empty());
    EXPECT_EQ(window.messages, std::vector<std::string>{kNoPictureMessage});
    EXPECT_EQ(window.captions, busyThenTitle);
}

TEST_F(ExportImageToBmpTest, TheUserBackgroundComesFromTheWindow) {
    window.background = true;
    window.color = 0x0000FF00;  // pure green
    const std::string target = dir.path("out.bmp");
    ExportImageToBmp(target, 0);

    const auto bmp = readBytes(target);
    // The palette starts at 14 + 40 = 54, and entry 0, four bytes in the order blue, green, red,
    // zero, takes the user's colour.
    EXPECT_EQ(std::vector<std::uint8_t>(bmp.begin() + 54, bmp.begin() + 58),
              (std::vector<std::uint8_t>{0x00, 0xFF, 0x00, 0x00}));

    // With the option off again the archive's own entry 0 must come back, so the user's colour may
    // not stick between exports.
    window.background = false;
    ExportImageToBmp(target, 0);
    EXPECT_EQ(readU32Le(readBytes(target).data() + 54), contents.palette[0]);
}

TEST_F(ExportImageToBmpTest, PaletteEntriesMissingFromTheFileKeepThePreviousExportsValues) {
    ExportImageToBmp(dir.path("first.bmp"), 0);

    ArchiveContents other;
    other.addPicture({solidTile(0, 0, 1)});
    auto bytes = encodeArchive(other);
    // Cuts inside the palette, right after entry 1; the eight bytes left are then overwritten with
    // known values.
    bytes.resize(chr::kHeaderSize + chr::kTileRecordSize +
                 8);  // two palette entries, no image table
    std::vector<std::uint8_t> entries = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    std::copy(entries.begin(), entries.end(), bytes.end() - 8);
    ArchivePath = dir.write("short.chr", bytes);
    ExportImageToBmp(dir.path("second.bmp"), 0);

    EXPECT_EQ(Palette[0], 0x44332211u);
    EXPECT_EQ(Palette[1], 0x88776655u);
    // Entry 2 is not in the short file, so it still holds what the first export loaded. The
    // palette is read even though this export ends with no picture.
    EXPECT_EQ(Palette[2], contents.palette[2]);
    EXPECT_EQ(window.messages, std::vector<std::string>{kNoPictureMessage});
}

struct FailureCase {
    const char* name;
    bool archiveMissing;
    const char* target;  // empty: a file in the scratch directory
    // Text that the error message must contain: the archive's name or the target's path, whichever
    // could not be used.
    const char* namedInError;
};

class ExportFailureTest : public ExportImageToBmpTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailureTest, RaisesANamedErrorAndPutsTheTitleBack) {
    const FailureCase& c = GetParam();
    if (c.archiveMissing) ArchivePath = dir.path("gone.chr");
    // Only the scratch target exists beforehand with contents, so only there can the check below
    // tell that it was emptied, which is expected even when the archive is missing.
    const std::string target = *c.target ? c.target : dir.write("out.bmp", {1, 2, 3});

    try {
        ExportImageToBmp(target, 0);
        FAIL() << "no error";
    } catch (const StreamError& error) {
        EXPECT_NE(std::string(error.what()).find(c.namedInError), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(window.captions, busyThenTitle);
    if (!*c.target) {
        EXPECT_TRUE(readBytes(target).empty());
    }
}

// /dev/full is the Linux device that opens normally but refuses every write for lack of space, so
// this case fails after the target was opened.
INSTANTIATE_TEST_SUITE_P(
    Failures, ExportFailureTest,
    ::testing::Values(FailureCase{"MissingArchive", true, "", "gone.chr"},
                      FailureCase{"TargetInAMissingDirectory", false, "/nonexistent/dir/out.bmp",
                                  "/nonexistent/dir/out.bmp"},
                      FailureCase{"FullDisk", false, "/dev/full", "/dev/full"}),
    [](const auto& info) { return std::string(info.param.name); });

// The window's colour has red in the low byte, the BMP entry has blue there: 0x00332211 is red 11,
// green 22, blue 33 and becomes 0x00112233.
TEST(ColorToRgbQuad, SwapsRedAndBlueAndClearsTheTopByte) {
    EXPECT_EQ(ColorToRgbQuad(0x00332211), 0x00112233u);
    EXPECT_EQ(ColorToRgbQuad(0xFF332211), 0x00112233u);
}

TEST_F(ExportImageToBmpTest, CountImagesCountsTheOpenArchive) {
    CountImages();
    EXPECT_EQ(ImageCount, 1);

    ArchivePath = dir.path("gone.chr");
    EXPECT_THROW(CountImages(), StreamError);
    // A failed count must leave 0, not the 1 counted from the archive before it.
    EXPECT_EQ(ImageCount, 0);
}

}  // namespace
}  // namespace vork
