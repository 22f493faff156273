// export as a program: exit statuses, messages and warnings, signals, what an
// error or an interruption leaves in the target directory, the names of the
// pictures and of the temporary files, and the progress line.

#include "archive/bmp_encoder.h"
#include "archive/rendered_picture.h"
#include "archive/save_name.h"
#include "codecs/picture_formats.h"
#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"
#include "tools/archive_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include <unistd.h>

namespace vork {
namespace {

using testing::namesIn;
using testing::Outcome;
using testing::runExtract;

constexpr const char* kSummary =
    R"(\d+ pictures written, (\d+ already there, )?\d+ bytes, \d+\.\d\d s)";

bool holdsTemporaryFile(const std::string& dir) {
    for (const auto& [name, bytes] : testing::filesIn(dir)) {
        if (name.ends_with(".part")) return true;
    }
    return false;
}

// Every file in dir is the complete picture of its name.
void expectOnlyCompletePictures(const std::string& dir, const std::vector<std::uint8_t>& archive,
                                std::size_t pictures) {
    const MemorySource source(archive);
    std::size_t complete = 0;
    for (std::uint32_t number = 0; number < pictures; ++number) {
        const std::string path = dir + "/" + saveNameFor("pics.chr", number);
        if (!std::filesystem::exists(path)) continue;
        const RenderedPicture rendered = renderPicture(source, number, std::nullopt);
        EXPECT_EQ(testing::readBytes(path), encodeBmp(rendered.picture, rendered.palette)) << path;
        ++complete;
    }
    EXPECT_EQ(testing::filesIn(dir).size(), complete) << "files other than pictures in " << dir;
}

using ExportProgramTest = testing::DemoArchiveTest;

// A file size limit makes the second demo picture (38906 bytes) fail part-way
// through its write, as a filling disk would.
class FailingWriteTest : public ExportProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailingWriteTest, LeavesNoPartialPictureAndNoTemporaryFileAndKeepsTheOldFile) {
    const std::string secondPicture = out + "/pics_0001.bmp";
    writeFile(secondPicture, {'o', 'l', 'd'});
    const Outcome outcome =
        runExtract({"export", archive, "-o", out, "-j", std::to_string(GetParam())},
                   {.fileSizeLimit = 20000,
                    .dropRoot = false,
                    .processLimit = std::nullopt,
                    .standardOutput = std::nullopt,
                    .closeStandardError = false,
                    .workingDirectory = std::nullopt,
                    .ignoredSignals = {}});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "vork74-extract: Cannot write \"" + secondPicture + "\": File too large\n");
    EXPECT_EQ(testing::readBytes(secondPicture), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    std::filesystem::remove(secondPicture);
    EXPECT_FALSE(holdsTemporaryFile(out));
    expectOnlyCompletePictures(out, testing::demoArchive().bytes, 6);
}

INSTANTIATE_TEST_SUITE_P(Workers, FailingWriteTest, ::testing::Values(1, 2));

TEST_F(ExportProgramTest, CtrlCStopsWithStatus130LeavingOnlyCompletePictures) {
    const auto bytes = testing::manyPicturesArchive(1000);
    writeFile(archive, bytes);
    testing::Child child({"export", archive, "-o", out, "-j", "2"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(out + "/pics_0000.bmp") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child.pid(), SIGINT);
    const Outcome outcome = child.wait();

    EXPECT_EQ(outcome.status, 130);
    EXPECT_TRUE(std::regex_match(outcome.err,
                                 std::regex("vork74-extract: interrupted after \\d+ pictures?\n")))
        << outcome.err;
    EXPECT_FALSE(holdsTemporaryFile(out));
    expectOnlyCompletePictures(out, bytes, 1000);
    EXPECT_LT(testing::filesIn(out).size(), 1000u);
}

// Started under nohup, or as a shell's background job, the export goes on
// through the hangup and the Ctrl+C its caller chose to ignore.
TEST_F(ExportProgramTest, SignalsIgnoredAtTheStartStayIgnored) {
    const auto bytes = testing::manyPicturesArchive(1000);
    writeFile(archive, bytes);
    testing::ChildSettings settings;
    settings.ignoredSignals = {SIGHUP, SIGINT};
    testing::Child child({"export", archive, "-o", out, "-j", "2"}, settings);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(out + "/pics_0000.bmp") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child.pid(), SIGHUP);
    ::kill(child.pid(), SIGINT);
    const Outcome outcome = child.wait();

    EXPECT_EQ(outcome.status, 0) << outcome.err;
    expectOnlyCompletePictures(out, bytes, 1000);
    EXPECT_EQ(testing::filesIn(out).size(), 1000u);
}

TEST_F(ExportProgramTest, OffATerminalPrintsOnlyTheSummaryOnStdout) {
    const Outcome outcome = runExtract({"export", archive, "-o", out});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    std::size_t bytes = 0;
    for (const auto& [name, content] : testing::filesIn(out)) bytes += content.size();
    EXPECT_TRUE(std::regex_match(
        outcome.out,
        std::regex("6 pictures written, " + std::to_string(bytes) + " bytes, \\d+\\.\\d\\d s\n")))
        << outcome.out;
    expectOnlyCompletePictures(out, testing::demoArchive().bytes, 6);
}

TEST_F(ExportProgramTest, NumbersWithoutPictureAreWarnedAboutAndWriteNothing) {
    writeFile(archive, testing::hiddenRecordsArchive().bytes);
    const Outcome outcome =
        runExtract({"export", archive, "-o", out, "--numbers", "2-8", "-j", "1"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err,
              "vork74-extract: warning: pictures 6-8 of \"" + archive +
                  "\" lie past the end of the file and hold no picture; nothing written\n"
                  "vork74-extract: warning: picture 3 of \"" +
                  archive + "\" holds no picture; nothing written\n");
    EXPECT_EQ(namesIn(out),
              (std::vector<std::string>{"pics_0002.bmp", "pics_0004.bmp", "pics_0005.bmp"}));
}

// Numbers that all hold no picture leave the archive yielding nothing.
TEST_F(ExportProgramTest, NumbersOfWhichNoneHoldsAPictureEndWithStatus1) {
    writeFile(archive, testing::hiddenRecordsArchive().bytes);
    const Outcome outcome = runExtract({"export", archive, "-o", out, "--numbers", "3"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "vork74-extract: warning: picture 3 of \"" + archive +
                               "\" holds no picture; nothing written\n");
    EXPECT_TRUE(testing::filesIn(out).empty());
}

// An archive found in a folder may be another format's .chr file: it is
// named in the warning, and the others are exported with status 0.
TEST_F(ExportProgramTest, AnArchiveFoundInAFolderThatYieldsNoPictureIsOnlyAWarning) {
    const std::string font = dir.write("litt.chr", testing::tileCountHeader(0x4B425053, 2000));
    const Outcome outcome = runExtract({"export", dir.path(""), "-o", out});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "vork74-extract: warning: \"" + font +
                               "\" is no archive, or is cut short: a tile table of 1262637139 "
                               "tiles does not fit in its 2000 bytes; nothing written\n");
    expectOnlyCompletePictures(out, testing::demoArchive().bytes, 6);
}

// Only a complete picture counts as already there: the file of another
// picture, complete, is kept as it is; anything cut short is written anew.
TEST_F(ExportProgramTest, SkipExistingKeepsOnlyCompletePictures) {
    for (const PictureFormatRow& row : pictureFormatRows()) {
        const PictureFormat format = row.format;
        const std::string extension(row.extension);
        SCOPED_TRACE(extension);
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        const std::string reference = dir.path("reference");
        std::filesystem::create_directory(reference);
        ExportOptions options;
        options.archives = {archive};
        options.outputDirectory = reference;
        options.format = format;
        ASSERT_EQ(testing::exportInProcess(options), 0);
        const auto name = [&](const std::string& folder, int number) {
            return folder + "/pics_000" + std::to_string(number) + extension;
        };
        const auto complete = testing::readBytes(name(reference, 2));

        writeFile(name(out, 0), complete);  // complete, though not picture 0: kept
        writeFile(name(out, 1), {complete.begin(), complete.end() - 1});
        writeFile(name(out, 2), {});
        std::filesystem::create_symlink("nowhere", name(out, 3));
        writeFile(name(out, 4), {'o', 'l', 'd'});
        options.outputDirectory = out;
        options.skipExisting = true;
        std::string summary;
        ASSERT_EQ(testing::exportInProcess(options, &summary), 0);
        EXPECT_TRUE(
            std::regex_match(summary, std::regex("5 pictures written, 1 already there, .*\n")))
            << summary;
        EXPECT_EQ(testing::readBytes(name(out, 0)), complete);
        for (const int number : {1, 2, 3, 4}) {
            EXPECT_TRUE(std::filesystem::is_regular_file(
                std::filesystem::symlink_status(name(out, number))));
            EXPECT_EQ(testing::readBytes(name(out, number)),
                      testing::readBytes(name(reference, number)))
                << number;
        }
        std::filesystem::remove_all(reference);
    }
}

// With stderr closed the first file opened would take descriptor 2, and a
// warning would land in it: the exporter runs with /dev/null there instead.
TEST_F(ExportProgramTest, WithStderrClosedNoMessageLandsInAPicture) {
    const auto bytes = testing::manyPicturesArchive(100);
    writeFile(archive, bytes);
    testing::Child child({"export", archive, "-o", out, "-j", "2", "--numbers", "0-200"},
                         {.fileSizeLimit = std::nullopt,
                          .dropRoot = false,
                          .processLimit = std::nullopt,
                          .standardOutput = std::nullopt,
                          .closeStandardError = true,
                          .workingDirectory = std::nullopt,
                          .ignoredSignals = {}});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(out + "/pics_0000.bmp") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::error_code error;
    const auto standardError =
        std::filesystem::read_symlink("/proc/" + std::to_string(child.pid()) + "/fd/2", error);
    const Outcome outcome = child.wait();
    EXPECT_EQ(standardError, "/dev/null") << error.message();
    EXPECT_EQ(outcome.status, 0);
    expectOnlyCompletePictures(out, bytes, 100);
    EXPECT_EQ(testing::filesIn(out).size(), 100u);
}

// Pictures whose records and tiles were there when the export began and are
// gone when read are not counted as holding no picture. The archive's folder
// has a name that would act on a terminal.
TEST_F(ExportProgramTest, AnArchiveCutShortDuringTheExportIsAWarningAndStatus1) {
    const auto bytes = testing::manyPicturesArchive(2000);
    std::filesystem::create_directory(dir.path("cut\x1b[31m"));
    const std::string cut = dir.write("cut\x1b[31m/pics.chr", bytes);
    testing::Child child({"export", cut, "-o", out, "-j", "1"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(out + "/pics_0000.bmp") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::filesystem::resize_file(cut, 44);  // the header: no tile, palette or record left
    const Outcome outcome = child.wait();

    EXPECT_EQ(outcome.status, 1);
    std::smatch warning;
    ASSERT_TRUE(std::regex_match(
        outcome.err, warning,
        std::regex("vork74-extract: warning: pictures \\d+-1999 of (.*) lost: the archive was cut "
                   "short during the export; nothing written for them\n")))
        << outcome.err;
    EXPECT_EQ(warning[1], std::string("\"").append(dir.path("cut\\x1B[31m/pics.chr")).append("\""));
    expectOnlyCompletePictures(out, bytes, 2000);
    EXPECT_LT(testing::filesIn(out).size(), 2000u);
}

TEST_F(ExportProgramTest, OnATerminalOneProgressLineIsRedrawnAndWipedUnlessQuiet) {
    const Outcome shown = testing::runExtractOnTerminal({"export", archive, "-o", out}, "xterm");
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(shown.out.starts_with("\r0 of 6 pictures\x1b[K")) << shown.out;
    EXPECT_TRUE(
        std::regex_search(shown.out, std::regex(std::string("\r\x1b\\[K") + kSummary + "\r\n$")))
        << shown.out;

    const Outcome quiet =
        testing::runExtractOnTerminal({"export", archive, "-o", out, "--quiet"}, "xterm");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_TRUE(std::regex_match(quiet.out, std::regex(std::string(kSummary) + "\r\n")))
        << quiet.out;
}

// 255 bytes is the longest name most file systems take; the hidden name of a
// replacement must still fit.
TEST_F(ExportProgramTest, PicturesUnderTheLongestNamesCanBeReplaced) {
    const std::string stem(255 - std::string("_0000.bmp").size(), 'n');
    const std::string longArchive = dir.write(stem + ".chr", testing::demoArchive().bytes);
    for (int run = 0; run < 2; ++run) {
        const Outcome outcome = runExtract({"export", longArchive, "-o", out, "--numbers", "0"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
    }
    EXPECT_EQ(namesIn(out), std::vector<std::string>{stem + "_0000.bmp"});
}

TEST_F(ExportProgramTest, RunsOfNumbersWithoutPictureAreReportedAsRanges) {
    ArchiveContents contents;
    contents.addPicture({testing::countingTile(0, 0)});
    contents.images.insert(contents.images.end(), 4, ImageEntry{0, 1, 0});
    contents.addPicture({testing::countingTile(0, 0)});
    contents.images.push_back({0, 1, 0});
    contents.addPicture({testing::countingTile(0, 0)});  // numbers 1-4 and 6 are empty
    writeFile(archive, encodeArchive(contents));

    const Outcome outcome =
        runExtract({"export", archive, "-o", out, "--numbers", "0-2147483647", "-j", "2"});
    EXPECT_EQ(outcome.status, 0);
    const std::string of = " of \"" + archive + "\" ";
    EXPECT_EQ(outcome.err, "vork74-extract: warning: pictures 8-2147483647" + of +
                               "lie past the end of the file and hold no picture; nothing written\n"
                               "vork74-extract: warning: pictures 1-4" +
                               of +
                               "hold no picture; nothing written\n"
                               "vork74-extract: warning: picture 6" +
                               of + "holds no picture; nothing written\n");
    EXPECT_EQ(namesIn(out),
              (std::vector<std::string>{"pics_0000.bmp", "pics_0005.bmp", "pics_0007.bmp"}));
}

// Root is not held back by RLIMIT_NPROC, so the child runs as a user that
// owns no other process: with a limit of 1 no worker thread can start. The
// leak check would need a thread of its own at exit.
TEST_F(ExportProgramTest, WorkersThatCannotStartLeaveTheExportToTheMainThread) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the exporter as another user";
    std::filesystem::permissions(out, std::filesystem::perms::all);
    ::setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
    testing::ChildSettings settings;
    settings.processLimit = 1;
    const Outcome outcome = runExtract({"export", archive, "-o", out, "-j", "4"}, settings);
    ::unsetenv("LSAN_OPTIONS");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err,
              "vork74-extract: warning: 0 of 4 workers started (Resource temporarily "
              "unavailable); going on with the main thread alone\n");
    EXPECT_EQ(namesIn(out).size(), 6u);
}

// A hidden copy is removed only when it is certainly abandoned: made for a
// picture this run writes, unlocked (a live writer in any process namespace
// holds it locked) and older than the run. Process ids say nothing: the
// writer may run in another namespace.
TEST_F(ExportProgramTest, OnlyAbandonedTemporaryFilesOfThisRunsPicturesAreRemoved) {
    const std::string pid = std::to_string(::getpid());
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const auto make = [&](const std::string& name) {
        writeFile(out + "/" + name, {'x'});
        std::filesystem::last_write_time(out + "/" + name, old);
        return out + "/" + name;
    };
    const std::string abandoned = ".pics_0003.bmp." + pid + ".0.part";
    make(abandoned);
    make(".pics_0005.bmp.1.7.part");
    const testing::ForeignLock writer(make(".pics_0004.bmp." + pid + ".1.part"));
    const std::string fresh = make(".pics_0002.bmp." + pid + ".2.part");
    std::filesystem::last_write_time(
        fresh, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    const std::vector<std::string> kept = {
        "..4242.0.part",
        ".k_notes.txt.4242.3.part",
        ".other_0001.bmp.4242.0.part",
        ".pics_00.4242.12.part",       // shortened: not certainly ours
        ".pics_0003.png.4242.0.part",  // not the format of this run
        ".pics_0099.bmp.4242.0.part",  // not a number of this run
        ".pics_003.bmp.4242.0.part",   // not how the number is written
        "notes.part",
    };
    for (const std::string& name : kept) make(name);

    const Outcome outcome = runExtract({"export", archive, "-o", out, "--numbers", "0-5"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(),
                    {".pics_0002.bmp." + pid + ".2.part", ".pics_0004.bmp." + pid + ".1.part"});
    for (int number = 0; number < 6; ++number)
        expected.push_back("pics_000" + std::to_string(number) + ".bmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(out), expected);
}

TEST_F(ExportProgramTest, WithoutAnOutputDirectoryPicturesGoBesideTheArchive) {
    // Run from a folder of its own: a picture put in the working directory
    // by mistake must not land in the build tree.
    const std::string elsewhere = dir.path("elsewhere");
    std::filesystem::create_directory(elsewhere);
    testing::ChildSettings settings;
    settings.workingDirectory = elsewhere;
    const Outcome outcome = runExtract({"export", archive, "--numbers", "1"}, settings);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path("pics_0001.bmp")));
    EXPECT_TRUE(testing::filesIn(elsewhere).empty());
}

TEST(ProgressLine, ATerminalWithoutEscapesGetsCarriageReturnsAndSpacesOnly) {
    testing::ScratchDir dir;
    const std::string archive = dir.write("pics.chr", testing::manyPicturesArchive(300));
    std::filesystem::create_directory(dir.path("out"));
    const Outcome outcome = testing::runExtractOnTerminal(
        {"export", archive, "-o", dir.path("out"), "-j", "1"}, "dumb");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.find('\x1b'), std::string::npos) << outcome.out;
    EXPECT_TRUE(outcome.out.starts_with("\r0 of 300 pictures")) << outcome.out;
    EXPECT_TRUE(std::regex_search(
        outcome.out, std::regex("\r +\r300 pictures written, \\d+ bytes, [0-9.]+ s\r\n$")))
        << outcome.out;
}

}  // namespace
}  // namespace vork
