// vork74-extract diff: exit statuses as cmp and diff give them, reports
// naming what differs, as text and as JSON, and what comparing archives
// whose image tables are holes reads.

#include "archive/archive_comparison.h"
#include "archive/file_stream.h"
#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

using testing::runExtract;
using testing::ScratchDir;

// Each picture has one tile of its own, so tiles[0] belongs to picture 0 and tiles[1] to picture
// 1. Picture 1 is painted in index 200 alone, which lets a test change its colours through the
// palette and leave its pixels as they are.
ArchiveContents twoPictures() {
    ArchiveContents contents;
    contents.palette = testing::distinctPalette();
    contents.addPicture({testing::countingTile(0, 0)});
    contents.addPicture({testing::solidTile(0, 0, 200)});
    return contents;
}

TEST(Diff, IdenticalArchivesPrintNothingAndExit0) {
    const ScratchDir scratch;
    const auto bytes = encodeArchive(twoPictures());
    // The same bytes go under two names, so this also shows that differing paths do not count as a
    // difference.
    const auto outcome =
        runExtract({"diff", scratch.write("a.chr", bytes), scratch.write("b.chr", bytes)});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

TEST(Diff, NamesTheEditedPicturesAndColours) {
    const ScratchDir scratch;
    ArchiveContents edited = twoPictures();
    // This reaches picture 0 only, and is reported as differing pixels.
    edited.tiles[0].pixels[3] = 77;
    // Picture 1 keeps its pixels but shows entry 200, so it is reported as differing in colours.
    // The value prints as #ABCDEF, without its top byte.
    edited.palette[200] = 0x00ABCDEF;
    const std::string a = scratch.write("a.chr", encodeArchive(twoPictures()));
    const std::string b = scratch.write("b.chr", encodeArchive(edited));
    const auto outcome = runExtract({"diff", a, b});
    EXPECT_EQ(outcome.status, 1);
    const std::string oldColour = "#C837C8";  // distinctPalette's entry 200
    EXPECT_EQ(outcome.out, "palette entry 200: " + oldColour + " in \"" + a + "\", #ABCDEF in \"" +
                               b +
                               "\"\npicture 0000: pixels differ\npicture 0001: colours differ\n");
}

TEST(Diff, DifferentlyLongArchivesShowTheirCountsAndTheExtraPictures) {
    const ScratchDir scratch;
    // The new pictures go behind the two shared ones, so numbers 0 and 1 stay equal and only 2 and
    // 3 are reported.
    ArchiveContents longer = twoPictures();
    longer.addPicture({testing::countingTile(0, 0)});
    longer.addPicture({testing::countingTile(16, 0)});
    const std::string a = scratch.write("a.chr", encodeArchive(twoPictures()));
    const std::string b = scratch.write("b.chr", encodeArchive(longer));
    // The longer archive comes first here and second in the JSON run below, so the extra pictures
    // are seen on either side. Counts and paths follow the order of the arguments: 4 then 2 here,
    // 2 then 4 there.
    auto outcome = runExtract({"diff", b, a});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "picture count: 4 in \"" + b + "\", 2 in \"" + a +
                               "\"\npicture 0002: only in \"" + b + "\"\npicture 0003: only in \"" +
                               b + "\"\n");
    outcome = runExtract({"diff", a, b, "--json"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out,
              "{\"first\": \"" + a + "\", \"second\": \"" + b +
                  "\", \"same\": false, \"picture_count\": {\"first\": 2, \"second\": "
                  "4}, \"cut_short\": [], \"palette\": [], \"pictures\": [\n  {\"number\": 2, "
                  "\"change\": "
                  "\"only_in_second\"},\n  {\"number\": 3, \"change\": "
                  "\"only_in_second\"}\n]}\n");
}

TEST(Diff, HiddenComparesRecordsPastTheCountedRun) {
    const ScratchDir scratch;
    ArchiveContents a = twoPictures();
    // A marker of 0 in the first record ends the counted run before it starts, which leaves
    // picture 1 outside the run though its own record is still marked.
    a.images[0].marker = 0;
    // Copied after the marker is cleared, so the one pixel changed next, from 200 to 1, is all
    // that tells the archives apart. Without --hidden it goes unseen and the status is 0.
    ArchiveContents b = a;
    b.tiles[1].pixels[0] = 1;
    const std::string first = scratch.write("a.chr", encodeArchive(a));
    const std::string second = scratch.write("b.chr", encodeArchive(b));
    EXPECT_EQ(runExtract({"diff", first, second}).status, 0);
    const auto outcome = runExtract({"diff", "--hidden", first, second});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "picture 0001: pixels differ\n");
}

// An archive that ends before its image table is named first, with where it
// ends, whichever of the two it is; the colours its palette lacks compare as
// black. A cut at a part's first byte is a cut of that part.
TEST(Diff, SaysWhereAnArchiveIsCutShort) {
    const ScratchDir scratch;
    // The header takes bytes 0 to 43 and each tile 260 bytes, so the palette begins at 44 + 2 *
    // 260 = 564. Its 1024 bytes end at 1587.
    const auto bytes = encodeArchive(twoPictures());  // 2 tiles: palette at 564
    const std::string whole = scratch.write("whole.chr", bytes);
    struct Cut {
        std::size_t size;
        std::string text;
        std::string json;
    };
    // Sizes 44 and 564 end exactly where a part begins; 5, 300 and 600 end inside one. The row for
    // 600 must stay last, as the check after the loop uses the file it leaves behind and cuts[4].
    const Cut cuts[] = {
        {5, "before the end of its header (bytes 0 to 43)", "\"header\", \"part_bytes\": [0, 43]"},
        {44, "before the end of its tile table (bytes 44 to 563)",
         "\"tile_table\", \"part_bytes\": [44, 563]"},
        {300, "before the end of its tile table (bytes 44 to 563)",
         "\"tile_table\", \"part_bytes\": [44, 563]"},
        {564, "before the end of its palette (bytes 564 to 1587)",
         "\"palette\", \"part_bytes\": [564, 1587]"},
        {600, "before the end of its palette (bytes 564 to 1587)",
         "\"palette\", \"part_bytes\": [564, 1587]"},
    };
    const std::string cutShort = scratch.path("cut.chr");
    for (const Cut& cut : cuts) {
        // Each round overwrites the same file, so the path in the messages stays the same while
        // the length changes.
        scratch.write("cut.chr", {bytes.begin(), bytes.begin() + long(cut.size)});
        for (const bool cutFirst : {true, false}) {
            SCOPED_TRACE(std::to_string(cut.size) + (cutFirst ? " first" : " second"));
            const std::string first = cutFirst ? cutShort : whole;
            const std::string second = cutFirst ? whole : cutShort;
            auto outcome = runExtract({"diff", first, second});
            EXPECT_EQ(outcome.status, 1);
            // Only the first line is compared, since the differences that the cut causes may
            // follow it. Were there no newline, npos + 1 would wrap to 0 and the empty text would
            // fail the comparison.
            EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n') + 1),
                      "\"" + cutShort + "\" is cut short at byte " + std::to_string(cut.size) +
                          ", " + cut.text + "\n");
            outcome = runExtract({"diff", "--json", first, second});
            // The closing bracket is part of the text sought, so a second entry, for the whole
            // archive, would fail the test.
            EXPECT_NE(outcome.out.find(std::string("\"cut_short\": [{\"archive\": \"") +
                                       (cutFirst ? "first" : "second") + "\", \"ends_at\": " +
                                       std::to_string(cut.size) + ", \"part\": " + cut.json + "}]"),
                      std::string::npos)
                << outcome.out;
        }
    }
    // The same cut archive twice shows the same, and still says so.
    const auto outcome = runExtract({"diff", cutShort, cutShort});
    // Being cut short is no difference in itself: status 0 comes with a line for each argument,
    // even when both name one file.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "\"" + cutShort + "\" is cut short at byte 600, " + cuts[4].text +
                               "\n\"" + cutShort + "\" is cut short at byte 600, " + cuts[4].text +
                               "\n");
}

TEST(Diff, TroubleAndBadOptionsExit2) {
    const ScratchDir scratch;
    const std::string a = scratch.write("a.chr", encodeArchive(twoPictures()));
    // A file that cannot be opened must give 2 and not 1, or a caller would take the failure for a
    // difference.
    auto outcome = runExtract({"diff", a, scratch.path("missing.chr")});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("missing.chr"), std::string::npos) << outcome.err;
    EXPECT_EQ(runExtract({"diff", a}).status, 2);
    EXPECT_EQ(runExtract({"diff", a, a, "--bogus"}).status, 2);
}

// diff --hidden reads the records the files hold and passes over the hole,
// and still finds the picture only one of them has after it.
TEST(Diff, ComparingEveryRecordOfHoleTablesCostsWhatTheFilesHold) {
    // The two archives are made alike but for the last argument, 1 against 2, which gives the
    // second one more picture after the hole. The comparison runs in this process because the
    // counting sources have to sit between it and the files.
    const ScratchDir dir;
    const FileStream first =
        FileStream::openRead(testing::writeHoleTableArchive(dir.path("a.chr"), 1, 1));
    const FileStream second =
        FileStream::openRead(testing::writeHoleTableArchive(dir.path("b.chr"), 1, 2));
    const testing::CountingSource countingFirst(first);
    const testing::CountingSource countingSecond(second);
    const ArchiveComparison comparison = compareArchives(countingFirst, countingSecond, true);
    EXPECT_EQ(comparison.pictures, (std::vector<PictureDifference>{{testing::kRecordAfterHole + 1,
                                                                    PictureChange::OnlyInSecond}}));
    // The limit is 1 MiB for each archive, counted in bytes asked of the source, so reading
    // through the hole counts even though it takes no room on disk.
    EXPECT_LT(countingFirst.bytesRead, 1u << 20);
    EXPECT_LT(countingSecond.bytesRead, 1u << 20);
}

}  // namespace
}  // namespace vork
