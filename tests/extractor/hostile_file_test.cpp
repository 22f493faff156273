// The exporter against files and machines that are not what it expects: an
// archive that is no regular file, a stdout that cannot be written, names at
// the file system's limit, ranges of empty records, too few threads, and
// temporary files left by a killed run.

#include "extract_fixtures.h"
#include "subprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vork {
namespace {

using testing::Outcome;
using testing::runExtract;
using testing::ScratchDir;

class HostileFileTest : public ::testing::Test {
public:
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", testing::demoArchive().bytes);
    const std::string out = dir.path("out");

    void SetUp() override { std::filesystem::create_directory(out); }

    std::vector<std::string> namesIn(const std::string& directory) const {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : testing::filesIn(directory)) names.push_back(name);
        return names;
    }
};

// A FIFO with a writer would open at once and read as an empty archive; one
// without would hang the open for ever.
TEST_F(HostileFileTest, AnArchiveThatIsNoRegularFileIsRefusedAtOnce) {
    const std::string fifo = dir.path("fifo.chr");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"export", path, "-o", out}, {"info", path, "--json"}}) {
            const Outcome outcome = runExtract(arguments);
            EXPECT_EQ(outcome.status, 1) << path;
            EXPECT_EQ(outcome.err,
                      "vork74-extract: Cannot open \"" + path + "\": not a regular file\n");
            EXPECT_EQ(outcome.out, "");
        }
    }
    ::close(writer);
    EXPECT_TRUE(testing::filesIn(out).empty());
}

TEST_F(HostileFileTest, AStdoutThatCannotBeWrittenIsAnError) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"info", archive},
                                                      {"info", archive, "--json"},
                                                      {"export", archive, "-o", out}}) {
        testing::ChildSettings settings;
        settings.standardOutput = "/dev/full";
        const Outcome outcome = runExtract(arguments, settings);
        EXPECT_EQ(outcome.status, 1) << arguments[0];
        EXPECT_EQ(outcome.err,
                  "vork74-extract: Cannot write standard output: No space left on device\n");
    }
}

// 255 bytes is the longest name most file systems take; the hidden name of a
// replacement must still fit.
TEST_F(HostileFileTest, PicturesUnderTheLongestNamesCanBeReplaced) {
    const std::string stem(255 - std::string("_0000.bmp").size(), 'n');
    const std::string longArchive = dir.write(stem + ".chr", testing::demoArchive().bytes);
    for (int run = 0; run < 2; ++run) {
        const Outcome outcome = runExtract({"export", longArchive, "-o", out, "--numbers", "0"});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
    }
    EXPECT_EQ(namesIn(out), std::vector<std::string>{stem + "_0000.bmp"});
}

TEST_F(HostileFileTest, RunsOfNumbersWithoutPictureAreReportedAsRanges) {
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
TEST_F(HostileFileTest, WorkersThatCannotStartLeaveTheExportToTheMainThread) {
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
TEST_F(HostileFileTest, OnlyAbandonedTemporaryFilesOfThisRunsPicturesAreRemoved) {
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

TEST_F(HostileFileTest, WithoutAnOutputDirectoryPicturesGoBesideTheArchive) {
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

}  // namespace
}  // namespace vork
