// The exporter as a program: exit statuses, messages, what an error or an
// interruption leaves in the target directory, and the progress line.

#include "extract_fixtures.h"
#include "archive_writer.h"
#include "bmp_encoder.h"
#include "little_endian.h"
#include "picture_formats.h"
#include "rendered_picture.h"
#include "save_name.h"
#include "subprocess.h"
#include "version_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vork {
namespace {

using testing::Outcome;
using testing::runExtract;
using testing::ScratchDir;

// Has no anchors and no line end: the terminal tests add what must surround it.
constexpr const char* kSummary =
    R"(\d+ pictures written, (\d+ already there, )?\d+ bytes, \d+\.\d\d s)";

// Looks for the suffix of the files a picture is written to before it is complete; one left behind
// means a failed or stopped run did not tidy up.
bool holdsTemporaryFile(const std::string& dir) {
    for (const auto& [name, bytes] : testing::filesIn(dir)) {
        if (name.ends_with(".part")) return true;
    }
    return false;
}

// Every file in dir is the complete picture of its name.
void expectOnlyCompletePictures(const std::string& dir, const std::vector<std::uint8_t>& archive,
                                std::size_t pictures) {
    // Renders each picture again in the test's own process, from the archive bytes in memory, and
    // compares it with the file byte for byte. The file on disk may therefore have been changed or
    // cut since the export.
    const MemorySource source(archive);
    std::size_t complete = 0;
    for (std::uint32_t number = 0; number < pictures; ++number) {
        const std::string path = dir + "/" + saveNameFor("pics.chr", number);
        // A missing picture is no error here, because an interrupted or failed export may stop
        // anywhere. Tests that need a full set check the number of files themselves.
        if (!std::filesystem::exists(path)) continue;
        const RenderedPicture rendered = renderPicture(source, number, std::nullopt);
        EXPECT_EQ(testing::readBytes(path), encodeBmp(rendered.picture, rendered.palette)) << path;
        ++complete;
    }
    // Catches what the loop cannot see: a leftover temporary file, or a picture numbered beyond
    // the given count, makes the directory hold more files than were compared.
    EXPECT_EQ(testing::filesIn(dir).size(), complete) << "files other than pictures in " << dir;
}

// Gives each test a scratch directory with the demo archive in it and an empty directory for the
// pictures. The members are public because the plain functions that prepare the file errors reach
// into them. dir has to stay declared first, since the initializers of archive and out call it.
class ExtractProgramTest : public ::testing::Test {
public:
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", testing::demoArchive().bytes);
    const std::string out = dir.path("out");
    int lockedArchive = -1;  // held with flock as another program would

    void SetUp() override { std::filesystem::create_directory(out); }
    void TearDown() override {
        // Closing the descriptor also releases the flock. -1 means that the test took no lock.
        if (lockedArchive >= 0) ::close(lockedArchive);
    }
};

// The parameters are made before any fixture exists, so they cannot contain the scratch path. The
// word ARCHIVE stands in for it and is replaced in the test body.
class UsageErrorTest : public ExtractProgramTest,
                       public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(UsageErrorTest, ExitsWithStatus2AndOneLineNamingTheProblemWritingNothing) {
    std::vector<std::string> arguments = GetParam();
    for (std::string& argument : arguments) {
        if (argument == "ARCHIVE") argument = archive;
    }
    // Gives every case a real output directory, so that finding it empty afterwards shows that the
    // bad command line was refused before any picture was written.
    arguments.insert(arguments.end(), {"-o", out});
    const Outcome outcome = runExtract(arguments);
    EXPECT_EQ(outcome.status, 2);
    // regex_match has to cover the whole text, and [^\n]+ cannot cross a line end. A second
    // message or a longer explanation would therefore fail, not just a missing one. The hint may
    // name the subcommand or the bare program.
    EXPECT_TRUE(
        std::regex_match(outcome.err, std::regex("vork74-extract: [^\n]+\nTry 'vork74-extract( "
                                                 "export| info)? --help'\\.\n")))
        << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(testing::filesIn(out).empty());
}

// Some values sit just beyond a limit: 2147483648 is one more than the largest signed 32-bit
// number, 5-2 runs backwards, 12345 is one digit short of a colour and 12345G has six characters
// but ends in one that is no hexadecimal digit. Others are fine alone and clash together, such as
// --numbers with --hidden, or --transparent with the default BMP format.
INSTANTIATE_TEST_SUITE_P(
    BadOptions, UsageErrorTest,
    ::testing::Values(std::vector<std::string>{"frobnicate"}, std::vector<std::string>{"export"},
                      std::vector<std::string>{"info"},
                      std::vector<std::string>{"export", "ARCHIVE", "--bogus"},
                      std::vector<std::string>{"export", "ARCHIVE", "-j", "0"},
                      std::vector<std::string>{"export", "ARCHIVE", "-j", "two"},
                      std::vector<std::string>{"export", "ARCHIVE", "--numbers", "5-2"},
                      std::vector<std::string>{"export", "ARCHIVE", "--numbers", "2147483648"},
                      std::vector<std::string>{"export", "ARCHIVE", "--numbers", "1-", "-q"},
                      std::vector<std::string>{"export", "ARCHIVE", "--numbers", "1-2", "--hidden"},
                      std::vector<std::string>{"export", "ARCHIVE", "--format", "gif"},
                      std::vector<std::string>{"export", "ARCHIVE", "--background", "12345"},
                      std::vector<std::string>{"export", "ARCHIVE", "--background", "12345G"},
                      std::vector<std::string>{"export", "ARCHIVE", "--transparent"}));

TEST_F(ExtractProgramTest, HelpPrintsTheUsageAndExits0) {
    const Outcome outcome = runExtract({"export", "--help"});
    EXPECT_EQ(outcome.status, 0);
    // One option name is enough to show that the export command's own usage was printed; the full
    // wording can change without touching this test.
    EXPECT_NE(outcome.out.find("--skip-existing"), std::string::npos);
    EXPECT_EQ(outcome.err, "");
}

TEST_F(ExtractProgramTest, VersionNamesTheProgramVersionCopyrightAndLicence) {
    const Outcome outcome = runExtract({"--version"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, versionText("vork74-extract", VORK_VERSION));
    // The comparison above only ties the program to versionText, and would still pass if that
    // function changed. This one pins the opening lines themselves.
    EXPECT_TRUE(outcome.out.starts_with(std::string("vork74-extract ") + VORK_VERSION +
                                        "\nCopyright (C) 2026 The VORK'74 pic hacker developers\n"
                                        "License MIT"))
        << outcome.out;
    EXPECT_EQ(outcome.err, "");
}

// One way for the files to be at fault. prepare is a function and not a fixed string because the
// message quotes scratch paths that are known only once the fixture has been built.
struct FileErrorCase {
    const char* name;
    // Breaks something and returns the message expected on stderr.
    std::string (*prepare)(ExtractProgramTest& test);
    std::vector<std::string> arguments;  // ARCHIVE and OUT are replaced
    testing::ChildSettings settings;
};

class FileErrorTest : public ExtractProgramTest,
                      public ::testing::WithParamInterface<FileErrorCase> {};

TEST_P(FileErrorTest, ExitsWithStatus1AndOneMessageNamingTheFile) {
    const FileErrorCase& param = GetParam();
    // Has to run before the program starts: it does the damage as well as returning the message.
    // The replacement of ARCHIVE and OUT works on a copy, as the parameter is constant.
    const std::string message = param.prepare(*this);
    std::vector<std::string> arguments = param.arguments;
    for (std::string& argument : arguments) {
        if (argument == "ARCHIVE") argument = archive;
        if (argument == "OUT") argument = out;
    }
    const Outcome outcome = runExtract(arguments, param.settings);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "vork74-extract: " + message + "\n");
    EXPECT_EQ(outcome.out, "");
    // Also holds when OUT is gone or is a plain file: exists() then answers false instead of
    // throwing.
    EXPECT_FALSE(std::filesystem::exists(out + "/pics_0000.bmp"));
}

std::string removeArchive(ExtractProgramTest& test) {
    std::filesystem::remove(test.archive);
    return "Cannot open \"" + test.archive + "\": No such file or directory";
}

std::string lockArchive(ExtractProgramTest& test) {
    // The descriptor stays open in the fixture, which keeps the lock until TearDown. O_CLOEXEC
    // keeps it from being passed on to the program under test, so the lock belongs to the test
    // process alone. The program opens the file for itself and meets the lock as it would another
    // program's.
    test.lockedArchive = ::open(test.archive.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(test.lockedArchive, LOCK_EX | LOCK_NB), 0);
    return "Cannot open \"" + test.archive + "\": Device or resource busy";
}

std::string removeDirectory(ExtractProgramTest& test) {
    // Works because SetUp left the directory empty; remove() does not delete a directory with
    // files in it.
    std::filesystem::remove(test.out);
    return "Cannot write pictures into \"" + test.out + "\": No such file or directory";
}

std::string fileInPlaceOfDirectory(ExtractProgramTest& test) {
    std::filesystem::remove(test.out);
    // A plain file under the directory's name makes the path exist, so the expected error is the
    // one for a wrong kind of file and not the one for a missing path.
    writeFile(test.out, {'x'});
    return "Cannot write pictures into \"" + test.out + "\": Not a directory";
}

// Read and search only, for everybody; the child runs as nobody when the
// tests run as root, whom permissions would not stop.
std::string writeProtectDirectory(ExtractProgramTest& test) {
    using std::filesystem::perms;
    std::filesystem::permissions(test.out, perms::owner_read | perms::owner_exec |
                                               perms::group_read | perms::group_exec |
                                               perms::others_read | perms::others_exec);
    // The directory exists and can be searched, so the failure comes when the first picture is
    // created, and the message names that picture instead of the directory. With one worker, that
    // is picture 0.
    return "Cannot create \"" + test.out + "/pics_0000.bmp\": Permission denied";
}

// The name of each case becomes part of the test's name, so it may hold only letters, digits and
// underscores, and no two may be alike.
INSTANTIATE_TEST_SUITE_P(
    Files, FileErrorTest,
    ::testing::Values(
        FileErrorCase{"MissingArchive", removeArchive, {"export", "ARCHIVE", "-o", "OUT"}, {}},
        FileErrorCase{"MissingArchiveForInfo", removeArchive, {"info", "ARCHIVE"}, {}},
        FileErrorCase{"LockedArchive", lockArchive, {"export", "ARCHIVE", "-o", "OUT"}, {}},
        FileErrorCase{"LockedArchiveForInfo", lockArchive, {"info", "ARCHIVE", "--json"}, {}},
        FileErrorCase{
            "MissingDirectory", removeDirectory, {"export", "ARCHIVE", "-o", "OUT", "-j", "1"}, {}},
        // Checked before any work, also when no picture would be written.
        FileErrorCase{"MissingDirectoryForNoPicture",
                      removeDirectory,
                      {"export", "ARCHIVE", "-o", "OUT", "--numbers", "100"},
                      {}},
        FileErrorCase{
            "FileAsDirectory", fileInPlaceOfDirectory, {"export", "ARCHIVE", "-o", "OUT"}, {}},
        FileErrorCase{"UnwritableDirectory",
                      writeProtectDirectory,
                      {"export", "ARCHIVE", "-o", "OUT", "-j", "1"},
                      {.fileSizeLimit = std::nullopt,
                       .dropRoot = true,
                       .processLimit = std::nullopt,
                       .standardOutput = std::nullopt,
                       .closeStandardError = false,
                       .workingDirectory = std::nullopt,
                       .ignoredSignals = {}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file size limit makes the second demo picture (38906 bytes) fail part-way
// through its write, as a filling disk would.
class FailingWriteTest : public ExtractProgramTest, public ::testing::WithParamInterface<int> {};

// Picture 1 is the one that outgrows the limit of 20000 bytes, and an older file of that name is
// already there. The test shows that the old file outlives the failed write, and that the error is
// reported with status 1; by default, the signal sent for passing the limit would have killed the
// process instead.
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
    // The old file has been checked and must go now: its three bytes are not picture 1, and the
    // check for complete pictures below would reject them.
    std::filesystem::remove(secondPicture);
    EXPECT_FALSE(holdsTemporaryFile(out));
    expectOnlyCompletePictures(out, testing::demoArchive().bytes, 6);
}

// With two workers, another picture may be under way when the write fails, so clean-up is tested
// with and without company.
INSTANTIATE_TEST_SUITE_P(Workers, FailingWriteTest, ::testing::Values(1, 2));

// A thousand pictures keep the export busy long enough for the signal to arrive in the middle. The
// test waits for the first picture before it sends SIGINT, so that there is something to leave
// behind, and the last check makes sure that the export really was cut off.
TEST_F(ExtractProgramTest, CtrlCStopsWithStatus130LeavingOnlyCompletePictures) {
    const auto bytes = testing::manyPicturesArchive(1000);
    writeFile(archive, bytes);
    testing::Child child({"export", archive, "-o", out, "-j", "2"});
    // Bounds the wait, so that a program that never writes a picture ends in failed checks and not
    // in a test that hangs. The steady clock is not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(out + "/pics_0000.bmp") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child.pid(), SIGINT);
    const Outcome outcome = child.wait();

    // The shell's convention for a process ended by a signal: 128 plus the number of SIGINT, which
    // is 2.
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
TEST_F(ExtractProgramTest, SignalsIgnoredAtTheStartStayIgnored) {
    const auto bytes = testing::manyPicturesArchive(1000);
    writeFile(archive, bytes);
    testing::ChildSettings settings;
    // An ignored signal stays ignored across exec, so the program starts out ignoring both. It
    // would lose that if it installed its own handlers without looking at what it inherited.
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
    // The count matters here: expectOnlyCompletePictures accepts gaps, so it would not notice an
    // export that stopped early without an error.
    EXPECT_EQ(testing::filesIn(out).size(), 1000u);
}

TEST_F(ExtractProgramTest, OffATerminalPrintsOnlyTheSummaryOnStdout) {
    const Outcome outcome = runExtract({"export", archive, "-o", out});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    // Adds up the real file sizes, so the byte count in the summary is checked against what is on
    // disk.
    std::size_t bytes = 0;
    for (const auto& [name, content] : testing::filesIn(out)) bytes += content.size();
    EXPECT_TRUE(std::regex_match(
        outcome.out,
        std::regex("6 pictures written, " + std::to_string(bytes) + " bytes, \\d+\\.\\d\\d s\n")))
        << outcome.out;
    expectOnlyCompletePictures(out, testing::demoArchive().bytes, 6);
}

// The archive has records 0 to 5, and record 3 holds no picture. Of 2-8, numbers 6 to 8 are past
// the end and 3 is empty, which leaves 2, 4 and 5. The last two lie behind the counted run, yet
// are written without --hidden because they were asked for by number. Having written something,
// the run ends with status 0.
TEST_F(ExtractProgramTest, NumbersWithoutPictureAreWarnedAboutAndWriteNothing) {
    writeFile(archive, testing::hiddenRecordsArchive().bytes);
    const Outcome outcome =
        runExtract({"export", archive, "-o", out, "--numbers", "2-8", "-j", "1"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err,
              "vork74-extract: warning: pictures 6-8 of \"" + archive +
                  "\" lie past the end of the file and hold no picture; nothing written\n"
                  "vork74-extract: warning: picture 3 of \"" +
                  archive + "\" holds no picture; nothing written\n");
    // filesIn returns a map ordered by name, so the list can be compared without sorting.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : testing::filesIn(out)) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"pics_0002.bmp", "pics_0004.bmp", "pics_0005.bmp"}));
}

// Numbers that all hold no picture leave the archive yielding nothing.
TEST_F(ExtractProgramTest, NumbersOfWhichNoneHoldsAPictureEndWithStatus1) {
    writeFile(archive, testing::hiddenRecordsArchive().bytes);
    const Outcome outcome = runExtract({"export", archive, "-o", out, "--numbers", "3"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "vork74-extract: warning: picture 3 of \"" + archive +
                               "\" holds no picture; nothing written\n");
    EXPECT_TRUE(testing::filesIn(out).empty());
}

// Builds a file of the given size that is zero except for its tile count. The size need not agree
// with the count, which is how the cases below miss a limit by one byte; it must reach past the
// count field, or the write would run off the end.
std::vector<std::uint8_t> headerWithTileCount(std::uint32_t tileCount, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    writeU32Le(bytes.data() + kTileCountOffset, tileCount);
    return bytes;
}

// Record 0 holds no picture, record 1 does: nothing counted, one hidden.
std::vector<std::uint8_t> onlyHiddenPictureArchive() {
    ArchiveContents contents;
    contents.addPicture({testing::countingTile(0, 0)});
    contents.addPicture({testing::countingTile(16, 0)});
    // A marker of 0 in the very first record makes the counted run empty, though record 1 is
    // intact.
    contents.images[0].marker = 0;
    return encodeArchive(contents);
}

// A file that is no archive, or an archive that yields no picture, is named
// in a warning that says why: export ends with status 1, info reports it.
TEST_F(ExtractProgramTest, AnArchiveThatYieldsNoPictureIsNamedInAWarning) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> options;
        std::string problem;
    };
    // The tile count is read in little-endian order from where a PNG keeps the big-endian length
    // of its first chunk. The bytes 0, 0, 0, 13 thus become 13 * 2^24 = 218103808 tiles, the
    // number in the expected warning.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    png.resize(67);  // a 1 x 1 picture's length
    const auto huge = testing::hugeTileCountArchive().bytes;
    // The sizes lie right at the limits. 43 bytes are one short of the header; two tiles of 260
    // bytes need 44 + 520 = 564 bytes and get 563. 44 + 260 fits one tile exactly, so the table is
    // accepted, but no record follows it. The case with only a hidden picture must stay last,
    // because the export with --hidden after the loop uses the archive it leaves on disk.
    const Case cases[] = {
        {png,
         {},
         "is no archive, or is cut short: a tile table of 218103808 tiles does not fit "
         "in its 67 bytes"},
        {headerWithTileCount(0, 43),
         {},
         "is no archive, or is cut short: its 43 bytes do not hold the 44-byte header"},
        {headerWithTileCount(2, 44 + 260 + 259),
         {"--hidden"},
         "is no archive, or is cut short: a tile table of 2 tiles does not fit in its 563 bytes"},
        {huge,
         {"--numbers", "0-9"},
         "is no archive, or is cut short: a tile table of 4294967295 tiles does not fit in its " +
             std::to_string(huge.size()) + " bytes"},
        {headerWithTileCount(1, 44 + 260), {}, "holds no picture in its counted run"},
        {onlyHiddenPictureArchive(), {}, "holds no picture in its counted run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        writeFile(archive, c.bytes);
        std::vector<std::string> arguments = {"export", archive, "-o", out};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Outcome exported = runExtract(arguments);
        const std::string warning = "vork74-extract: warning: \"" + archive + "\" " + c.problem;
        EXPECT_EQ(exported.status, 1);
        EXPECT_EQ(exported.err, warning + "; nothing written\n");
        EXPECT_TRUE(exported.out.starts_with("0 pictures written, 0 bytes, ")) << exported.out;
        // info reads the same file and gives the same reason, but without the remark on writing,
        // and with status 0: reporting on a file that holds no picture is no failure.
        const Outcome info = runExtract({"info", archive});
        EXPECT_EQ(info.status, 0);
        EXPECT_EQ(info.err, warning + "\n");
        EXPECT_NE(info.out.find("pictures: 0\n"), std::string::npos) << info.out;
    }
    EXPECT_TRUE(testing::filesIn(out).empty());
    // The hidden picture is there for --hidden.
    const Outcome hidden = runExtract({"export", archive, "-o", out, "--hidden"});
    EXPECT_EQ(hidden.status, 0);
    EXPECT_EQ(hidden.err, "");
}

// An archive found in a folder may be another format's .chr file: it is
// named in the warning, and the others are exported with status 0.
TEST_F(ExtractProgramTest, AnArchiveFoundInAFolderThatYieldsNoPictureIsOnlyAWarning) {
    // The tile count 0x4B425053 is 1262637139 in decimal, far more than 2000 bytes can hold. The
    // demo archive lies in the same folder and has to be exported in full beside it.
    const std::string font = dir.write("litt.chr", headerWithTileCount(0x4B425053, 2000));
    const Outcome outcome = runExtract({"export", dir.path(""), "-o", out});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "vork74-extract: warning: \"" + font +
                               "\" is no archive, or is cut short: a tile table of 1262637139 "
                               "tiles does not fit in its 2000 bytes; nothing written\n");
    expectOnlyCompletePictures(out, testing::demoArchive().bytes, 6);
}

// Only a complete picture counts as already there: the file of another
// picture, complete, is kept as it is; anything cut short is written anew.
TEST_F(ExtractProgramTest, SkipExistingKeepsOnlyCompletePictures) {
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
        // Puts a single digit after three zeros, so it serves numbers 0 to 9 only.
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
        // Still the content of picture 2 under the name of picture 0: the file was skipped for
        // being complete, without being compared with what belongs there.
        EXPECT_EQ(testing::readBytes(name(out, 0)), complete);
        for (const int number : {1, 2, 3, 4}) {
            // symlink_status does not follow links, so this shows that the link of picture 3 was
            // itself replaced by a file and not written through to its target.
            EXPECT_TRUE(std::filesystem::is_regular_file(
                std::filesystem::symlink_status(name(out, number))));
            EXPECT_EQ(testing::readBytes(name(out, number)),
                      testing::readBytes(name(reference, number)))
                << number;
        }
        // Cleared so that the next format starts with an empty reference directory; creating it
        // again over old files would leave them in place.
        std::filesystem::remove_all(reference);
    }
}

// With stderr closed the first file opened would take descriptor 2, and a
// warning would land in it: the exporter runs with /dev/null there instead.
TEST_F(ExtractProgramTest, WithStderrClosedNoMessageLandsInAPicture) {
    const auto bytes = testing::manyPicturesArchive(100);
    writeFile(archive, bytes);
    // Numbers 100 to 200 lie past the hundred pictures, so the program has a warning to print
    // while its stderr is closed. That text is what could end up in a picture.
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
    // Has to be read while the child is running, since its entry under /proc is gone after wait().
    // With an error code passed in, a failed read gives an empty path and a failed check below,
    // not an exception.
    const auto standardError =
        std::filesystem::read_symlink("/proc/" + std::to_string(child.pid()) + "/fd/2", error);
    const Outcome outcome = child.wait();
    EXPECT_EQ(standardError, "/dev/null") << error.message();
    EXPECT_EQ(outcome.status, 0);
    expectOnlyCompletePictures(out, bytes, 100);
    EXPECT_EQ(testing::filesIn(out).size(), 100u);
}

// Whatever path names it, the archive being read is never an output.
TEST_F(ExtractProgramTest, NoCommandWritesOverAnArchiveItReads) {
    const auto original = testing::demoArchive().bytes;
    const std::string gpl = dir.write("foo.gpl", original);
    const std::string bmp = dir.write("pics_0001.bmp", original);
    std::filesystem::create_directory(dir.path("link"));
    std::filesystem::create_hard_link(archive, dir.path("link/hard.png"));
    struct Case {
        std::vector<std::string> arguments;
        std::string archive;
        std::string output;
    };
    // Three ways for an output to be the archive: the palette file name worked out from foo.gpl is
    // foo.gpl again, a hard link is a second name for the same file, and link/../pics.chr is a
    // roundabout spelling. Comparing the paths as text would miss the last two.
    const Case cases[] = {
        {{"palette", gpl}, gpl, gpl},
        {{"thumbnail", archive, dir.path("link/hard.png"), "64"},
         archive,
         dir.path("link/hard.png")},
        {{"sheet", archive, "-o", dir.path("link/../pics.chr")},
         archive,
         dir.path("link/../pics.chr")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const Outcome outcome = runExtract(c.arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "vork74-extract: \"" + c.output + "\" is the archive \"" +
                                   c.archive +
                                   "\" itself; choose another output file; nothing written\n");
        EXPECT_EQ(testing::readBytes(c.archive), original);
    }
    // An archive named like a picture another archive of the run writes.
    const Outcome outcome = runExtract({"export", archive, dir.path("./pics_0001.bmp")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "vork74-extract: \"" + dir.path("./pics_0001.bmp") +
                               "\" would be written over by a picture of \"" + archive +
                               "\"; nothing written\n");
    EXPECT_EQ(testing::readBytes(bmp), original);
    EXPECT_FALSE(std::filesystem::exists(dir.path("pics_0000.bmp")));
}

// Pictures whose records and tiles were there when the export began and are
// gone when read are not counted as holding no picture. The archive's folder
// has a name that would act on a terminal.
TEST_F(ExtractProgramTest, AnArchiveCutShortDuringTheExportIsAWarningAndStatus1) {
    const auto bytes = testing::manyPicturesArchive(2000);
    std::filesystem::create_directory(dir.path("cut\x1b[31m"));
    const std::string cut = dir.write("cut\x1b[31m/pics.chr", bytes);
    // One worker takes the pictures in order, so those lost form a single range up to 1999, as the
    // pattern below expects.
    testing::Child child({"export", cut, "-o", out, "-j", "1"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(out + "/pics_0000.bmp") &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Shortens the file in place, so the export that already has it open sees the change.
    std::filesystem::resize_file(cut, 44);  // the header: no tile, palette or record left
    const Outcome outcome = child.wait();

    EXPECT_EQ(outcome.status, 1);
    std::smatch warning;
    ASSERT_TRUE(std::regex_match(
        outcome.err, warning,
        std::regex("vork74-extract: warning: pictures \\d+-1999 of (.*) lost: the archive was cut "
                   "short during the export; nothing written for them\n")))
        << outcome.err;
    // The escape byte in the folder's name must come out as the four visible characters \x1B, so
    // that the message cannot change the colours of the terminal it is printed on.
    EXPECT_EQ(warning[1], "\"" + dir.path("cut\\x1B[31m/pics.chr") + "\"");
    // Compares with the bytes kept in memory, as the archive on disk now holds nothing but its
    // header.
    expectOnlyCompletePictures(out, bytes, 2000);
    EXPECT_LT(testing::filesIn(out).size(), 2000u);
}

TEST_F(ExtractProgramTest, OnATerminalOneProgressLineIsRedrawnAndWipedUnlessQuiet) {
    const Outcome shown = testing::runExtractOnTerminal({"export", archive, "-o", out}, "xterm");
    EXPECT_EQ(shown.status, 0);
    // The carriage return goes back to the start of the line and the escape sequence erases the
    // rest of it. That lets each progress text replace the one before, and the summary wipe the
    // last. How often the line is redrawn depends on timing, so only the beginning and the end of
    // the output are checked.
    EXPECT_TRUE(shown.out.starts_with("\r0 of 6 pictures\x1b[K")) << shown.out;
    EXPECT_TRUE(
        std::regex_search(shown.out, std::regex(std::string("\r\x1b\\[K") + kSummary + "\r\n$")))
        << shown.out;

    const Outcome quiet =
        testing::runExtractOnTerminal({"export", archive, "-o", out, "--quiet"}, "xterm");
    EXPECT_EQ(quiet.status, 0);
    // Here the whole output has to match, so a single progress text would fail. The line ends in
    // \r\n because a terminal turns each newline into that pair.
    EXPECT_TRUE(std::regex_match(quiet.out, std::regex(std::string(kSummary) + "\r\n")))
        << quiet.out;
}

}  // namespace
}  // namespace vork
