// Choosing the pictures of an archive whose image table is a hole of 4.8 GB,
// as export and sheet do: what it reads, what they write, and Ctrl+C while
// the pictures are chosen or drawn.

#include "app/extract/export/export_job.h"
#include "app/extract/export/progress_display.h"
#include "app/extract/reading/picture_selection.h"
#include "archive/file_stream.h"
#include "tests/support/decoded_image.h"
#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <thread>

namespace vork {
namespace {

using testing::kRecordAfterHole;
using testing::Outcome;
using testing::runExtract;
using testing::ScratchDir;
using Files = std::map<std::string, std::vector<std::uint8_t>>;

class HoleTableTest : public ::testing::Test {
public:
    ScratchDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    const std::string out = dir.path("out");

    void SetUp() override { std::filesystem::create_directory(out); }

    std::vector<std::uint8_t> pictureBytes(const std::string& archive, std::uint32_t number) {
        // The expected file goes beside out, not into it, so it doesn't turn up when the contents
        // of out are compared.
        return testing::exportImageToBmpBytes(archive, number, dir.path("expected.bmp"));
    }
};

TEST_F(HoleTableTest, ChoosingAndHandingOutThePicturesCostsWhatTheFileHolds) {
    const std::string archive = testing::writeHoleTableArchive(dir.path("sparse.chr"), 1, 1);
    const FileStream file = FileStream::openRead(archive);
    const testing::CountingSource counting(file);
    ExportOptions options;
    options.allMarkedRecords = true;
    const PictureSelection selection =
        selectPictures(counting, options.allMarkedRecords, options.numbers);
    // The two pictures are number 0 and number 400000000, on either side of the hole; end is one
    // past the last of them.
    EXPECT_EQ(selection.expected, 2u);
    EXPECT_EQ(selection.end, kRecordAfterHole + 1u);
    // Less than 1 MiB may be read of a table of 4.8 GB, so the choice can't be made by reading
    // each record in the hole.
    EXPECT_LT(counting.bytesRead, 1u << 20);

    const std::vector<ArchivePlan> plans{{archive, selection}};
    std::ostringstream err;
    ProgressDisplay display(err, ProgressLine::None);
    ArchiveQueue queue(plans, options, display);
    std::uint64_t batches = 0;
    std::uint64_t numbers = 0;
    std::uint64_t numbersWithoutData = 0;
    while (const auto batch = queue.next()) {
        // Keeps the test short if the hole is handed out in small batches: the loop gives up at
        // batch 1001, and the check below then fails.
        if (++batches > 1000) break;
        numbers += batch->end - batch->first;
        if (batch->withoutData) numbersWithoutData += batch->end - batch->first;
    }
    EXPECT_LE(batches, 1000u);
    // Batches are half-open ranges, and their lengths must add up to the whole selection, the hole
    // included.
    EXPECT_EQ(numbers, kRecordAfterHole + 1u);
    // Nearly the whole hole must come marked as having no data. The margin of 1000 leaves room for
    // empty numbers that share a batch with a picture.
    EXPECT_GT(numbersWithoutData, kRecordAfterHole - 1000u);
}

TEST_F(HoleTableTest, HiddenAndNumbersWriteBothPicturesAndNameTheHoleAsOneRange) {
    const std::string archive = testing::writeHoleTableArchive(dir.path("sparse.chr"), 1, 1);
    // Numbers are padded to four digits, and longer ones are written in full.
    const Files expected = {{"sparse_0000.bmp", pictureBytes(archive, 0)},
                            {"sparse_400000000.bmp", pictureBytes(archive, kRecordAfterHole)}};

    const Outcome hidden = runExtract({"export", archive, "-o", out, "--hidden"});
    EXPECT_EQ(hidden.status, 0);
    EXPECT_EQ(hidden.err, "");
    EXPECT_EQ(testing::filesIn(out), expected);

    // Emptied first, so the second run can't pass on the files of the first.
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    const Outcome numbers =
        runExtract({"export", archive, "-o", out, "--numbers", "0-2147483647", "-j", "2"});
    EXPECT_EQ(numbers.status, 0);
    const std::string of = " of \"" + archive + "\" ";
    // Picture 400000000 exists and splits the numbers asked for into two empty ranges. The one
    // past the end of the file is reported first, and each takes one line however long it is.
    EXPECT_EQ(numbers.err, "vork74-extract: warning: pictures 400000001-2147483647" + of +
                               "lie past the end of the file and hold no picture; nothing written\n"
                               "vork74-extract: warning: pictures 1-399999999" +
                               of + "hold no picture; nothing written\n");
    EXPECT_EQ(testing::filesIn(out), expected);

    const std::string sheet = dir.path("sheet.png");
    const Outcome sheetOutcome = runExtract({"sheet", archive, "--hidden", "-o", sheet});
    EXPECT_EQ(sheetOutcome.status, 0);
    EXPECT_EQ(sheetOutcome.err, "");
    const testing::DecodedPng png = testing::readPngBack(sheet, false);
    EXPECT_GT(png.width, png.height);  // two cells side by side
}

// 3000 pictures of 4096 tiles each after the hole: long enough to export or
// draw that Ctrl+C finds the program at work, choosing or drawing.
TEST_F(HoleTableTest, CtrlCEndsExportAndSheetWithStatus130LeavingNothing) {
    const std::string archive = testing::writeHoleTableArchive(dir.path("slow.chr"), 4096, 3000);
    const std::vector<std::uint8_t> picture = pictureBytes(archive, 0);
    const std::string sheet = dir.path("sheet.png");
    // Two delays, so that the signal can land at an early and at a later stage of the work.
    for (const int delay : {50, 400}) {
        for (const std::string command : {"export", "sheet"}) {
            SCOPED_TRACE(command + " interrupted after " + std::to_string(delay) + " ms");
            const std::vector<std::string> arguments =
                command == "export"
                    ? std::vector<std::string>{"export", archive, "--hidden", "-o", out, "-j", "2"}
                    : std::vector<std::string>{"sheet", archive, "--hidden", "--cell",
                                               "16",    "-o",    sheet};
            testing::Child child(arguments);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            ::kill(child.pid(), SIGINT);
            const Outcome outcome = child.wait();
            // 130 is 128 plus 2, the number of SIGINT, as shells report it.
            EXPECT_EQ(outcome.status, 130) << outcome.err;
            // Export may have finished some pictures before the signal. Those may stay, but each
            // must be whole; the archive's pictures are all alike, so picture 0 serves for every
            // name.
            for (const auto& [name, bytes] : testing::filesIn(out)) {
                EXPECT_EQ(bytes, picture) << name;
            }
            const std::filesystem::directory_iterator entries(dir.path("."));
            // The iterator doesn't go into out, which counts as one entry whatever it holds.
            EXPECT_EQ(std::distance(begin(entries), end(entries)), 2)  // the archive and out
                << "a sheet or a temporary file left";
        }
    }
}

}  // namespace
}  // namespace vork
