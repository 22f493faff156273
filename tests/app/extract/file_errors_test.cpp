// What every command does with files it cannot use: an archive that cannot
// be opened, is no regular file, is no archive or yields no picture, an
// output folder that cannot be written, and an output that is the archive
// being read.

#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"
#include "tools/archive_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace vork {
namespace {

using testing::Outcome;
using testing::runExtract;

// The demo archive as pics.chr and an empty output folder.
using ProgramTest = testing::DemoArchiveTest;

class FileErrorTest;

struct FileErrorCase {
    const char* name;
    // Breaks something and returns the message expected on stderr.
    std::string (*prepare)(FileErrorTest& test);
    std::vector<std::string> arguments;  // ARCHIVE and OUT are replaced
    testing::ChildSettings settings;
};

class FileErrorTest : public testing::DemoArchiveTest,
                      public ::testing::WithParamInterface<FileErrorCase> {
public:
    int lockedArchive = -1;  // held with flock as another program would

    void TearDown() override {
        if (lockedArchive >= 0) ::close(lockedArchive);
    }
};

TEST_P(FileErrorTest, ExitsWithStatus1AndOneMessageNamingTheFile) {
    const FileErrorCase& param = GetParam();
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
    EXPECT_FALSE(std::filesystem::exists(out + "/pics_0000.bmp"));
}

std::string removeArchive(FileErrorTest& test) {
    std::filesystem::remove(test.archive);
    return "Cannot open \"" + test.archive + "\": No such file or directory";
}

std::string lockArchive(FileErrorTest& test) {
    test.lockedArchive = ::open(test.archive.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(test.lockedArchive, LOCK_EX | LOCK_NB), 0);
    return "Cannot open \"" + test.archive + "\": Device or resource busy";
}

std::string removeDirectory(FileErrorTest& test) {
    std::filesystem::remove(test.out);
    return "Cannot write pictures into \"" + test.out + "\": No such file or directory";
}

std::string fileInPlaceOfDirectory(FileErrorTest& test) {
    std::filesystem::remove(test.out);
    writeFile(test.out, {'x'});
    return "Cannot write pictures into \"" + test.out + "\": Not a directory";
}

// Read and search only, for everybody; the child runs as nobody when the
// tests run as root, whom permissions would not stop.
std::string writeProtectDirectory(FileErrorTest& test) {
    using std::filesystem::perms;
    std::filesystem::permissions(test.out, perms::owner_read | perms::owner_exec |
                                               perms::group_read | perms::group_exec |
                                               perms::others_read | perms::others_exec);
    return "Cannot create \"" + test.out + "/pics_0000.bmp\": Permission denied";
}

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

// A FIFO with a writer would open at once and read as an empty archive; one
// without would hang the open for ever.
TEST_F(ProgramTest, AnArchiveThatIsNoRegularFileIsRefusedAtOnce) {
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

// A command writing one output: ARCHIVE, PICTURES (a folder of two of the
// demo's pictures), OUT and TARGET are replaced; target is the output's name
// in the scratch folder (OUT/... for a picture of export).
struct OutputCommand {
    const char* name;
    std::vector<std::string> arguments;
    std::string target;
};

void PrintTo(const OutputCommand& command, std::ostream* out) { *out << command.name; }

const auto outputCommands = ::testing::Values(
    OutputCommand{
        "Pack", {"pack", "--base", "ARCHIVE", "PICTURES", "-o", "TARGET", "--force"}, "new.chr"},
    OutputCommand{"Sheet", {"sheet", "ARCHIVE", "-o", "TARGET"}, "sheet.png"},
    OutputCommand{"Palette", {"palette", "ARCHIVE", "-o", "TARGET"}, "colours.gpl"},
    OutputCommand{"Thumbnail", {"thumbnail", "ARCHIVE", "TARGET", "64"}, "thumb.png"},
    OutputCommand{"Export",
                  {"export", "ARCHIVE", "-o", "OUT", "--numbers", "0", "-j", "1"},
                  "out/pics_0000.bmp"});

// Names only: reading a FIFO would wait for a writer.
std::set<std::string> entryNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class OutputCommandTest : public testing::DemoArchiveTest {
public:
    const std::string pictures = dir.path("pictures");

    void SetUp() override {
        DemoArchiveTest::SetUp();
        std::filesystem::create_directory(pictures);
        ASSERT_EQ(runExtract({"export", archive, "-o", pictures, "--numbers", "0-1"}).status, 0);
    }

    std::string targetOf(const OutputCommand& command) const { return dir.path(command.target); }

    Outcome run(const OutputCommand& command, const testing::ChildSettings& settings = {}) const {
        std::vector<std::string> arguments = command.arguments;
        for (std::string& argument : arguments) {
            if (argument == "ARCHIVE") argument = archive;
            if (argument == "PICTURES") argument = pictures;
            if (argument == "OUT") argument = out;
            if (argument == "TARGET") argument = targetOf(command);
        }
        return runExtract(arguments, settings);
    }
};

// What an output path may hold that no command ever replaces: each made at
// path, returning the reason a refusal gives, or nothing where it cannot be
// made.
struct UnreplaceableKind {
    const char* name;
    std::string (*make)(const std::string& path);
};

void PrintTo(const UnreplaceableKind& kind, std::ostream* out) { *out << kind.name; }

std::string makeCharacterDevice(const std::string& path) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return "";
    return "not a regular file";
}

std::string makeLinkToDevice(const std::string& path) {
    std::filesystem::create_symlink("/dev/null", path);
    return "not a regular file";
}

std::string makeFifo(const std::string& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return "not a regular file";
}

std::string makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    EXPECT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    return "not a regular file";
}

std::string makeDirectory(const std::string& path) {
    std::filesystem::create_directory(path);
    return "Is a directory";
}

class UnreplaceableOutputTest
    : public OutputCommandTest,
      public ::testing::WithParamInterface<std::tuple<UnreplaceableKind, OutputCommand>> {};

// Replaced by a complete file, a device, a FIFO, a socket or a directory
// would turn into a regular file; --force or not, the command refuses it by
// name, leaves it as it was and leaves no temporary file.
TEST_P(UnreplaceableOutputTest, IsRefusedByNameAndLeftAsItWas) {
    const auto& [kind, command] = GetParam();
    const std::string target = targetOf(command);
    const std::string reason = kind.make(target);
    if (reason.empty()) GTEST_SKIP() << "no device can be made here";
    struct stat before {};
    ASSERT_EQ(::lstat(target.c_str(), &before), 0);
    const std::string folder = std::filesystem::path(target).parent_path();
    const auto namesBefore = entryNames(folder);

    const Outcome outcome = run(command);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("Cannot write \"" + target + "\": " + reason + "\n"),
              std::string::npos)
        << outcome.err;
    struct stat after {};
    ASSERT_EQ(::lstat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entryNames(folder), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnreplaceableOutputTest,
    ::testing::Combine(::testing::Values(UnreplaceableKind{"CharacterDevice", makeCharacterDevice},
                                         UnreplaceableKind{"LinkToDevice", makeLinkToDevice},
                                         UnreplaceableKind{"Fifo", makeFifo},
                                         UnreplaceableKind{"Socket", makeSocket},
                                         UnreplaceableKind{"Directory", makeDirectory}),
                       outputCommands),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

class FileSizeLimitTest : public OutputCommandTest,
                          public ::testing::WithParamInterface<OutputCommand> {};

// A file size limit (ulimit -f) fails a write as a full disk does: the file
// is named, the status is 1 and no temporary file stays.
TEST_P(FileSizeLimitTest, IsAWriteErrorNamingTheFileThatLeavesNothing) {
    const std::string target = targetOf(GetParam());
    const std::string folder = std::filesystem::path(target).parent_path();
    const auto namesBefore = entryNames(folder);
    testing::ChildSettings settings;
    settings.fileSizeLimit = 200;
    const Outcome outcome = run(GetParam(), settings);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("Cannot write \"" + target + "\": File too large\n"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(entryNames(folder), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(Commands, FileSizeLimitTest, outputCommands,
                         [](const auto& info) { return std::string(info.param.name); });

// Record 0 holds no picture, record 1 does: nothing counted, one hidden.
std::vector<std::uint8_t> onlyHiddenPictureArchive() {
    ArchiveContents contents;
    contents.addPicture({testing::countingTile(0, 0)});
    contents.addPicture({testing::countingTile(16, 0)});
    contents.images[0].marker = 0;
    return encodeArchive(contents);
}

// A file that is no archive, or an archive that yields no picture, is named
// in a warning that says why: export ends with status 1, info reports it.
TEST_F(ProgramTest, AnArchiveThatYieldsNoPictureIsNamedInAWarning) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> options;
        std::string problem;
    };
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    png.resize(67);  // a 1 x 1 picture's length
    const auto huge = testing::hugeTileCountArchive().bytes;
    const Case cases[] = {
        {png,
         {},
         "is no archive, or is cut short: a tile table of 218103808 tiles does not fit "
         "in its 67 bytes"},
        {testing::tileCountHeader(0, 43),
         {},
         "is no archive, or is cut short: its 43 bytes do not hold the 44-byte header"},
        {testing::tileCountHeader(2, 44 + 260 + 259),
         {"--hidden"},
         "is no archive, or is cut short: a tile table of 2 tiles does not fit in its 563 bytes"},
        {huge,
         {"--numbers", "0-9"},
         "is no archive, or is cut short: a tile table of 4294967295 tiles does not fit in its " +
             std::to_string(huge.size()) + " bytes"},
        {testing::tileCountHeader(1, 44 + 260), {}, "holds no picture in its counted run"},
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

// Whatever path names it, the archive being read is never an output.
TEST_F(ProgramTest, NoCommandWritesOverAnArchiveItReads) {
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

}  // namespace
}  // namespace vork
