// export over several archives and folders: which archives a run takes and
// in what order, the names and bytes written, a name clash, an archive that
// cannot be opened, and empty folders.

#include "app/extract/export/archive_list.h"
#include "archive/bmp_encoder.h"
#include "archive/rendered_picture.h"
#include "archive/save_name.h"
#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vork {
namespace {

using testing::Outcome;
using testing::runExtract;
using testing::ScratchDir;
using Files = std::map<std::string, std::vector<std::uint8_t>>;

// A folder tree: top/a.chr, top/B.CHR, top/notes.txt, top/sub/c.chr,
// top/empty/, and other/a.chr, whose name clashes with top/a.chr.
class FolderTest : public ::testing::Test {
public:
    // googletest builds a new fixture for each test, so changes a test makes to this tree never
    // reach another one.
    ScratchDir dir;
    const std::vector<std::uint8_t> small = testing::hiddenRecordsArchive().bytes;  // 3 pictures
    const std::vector<std::uint8_t> demo = testing::demoArchive().bytes;            // 6 pictures
    const std::vector<std::uint8_t> two = testing::manyPicturesArchive(2);

    FolderTest() {
        // Parents come before their children in this list, because create_directory does not make
        // missing parent folders.
        for (const char* folder : {"top", "top/sub", "top/empty", "other", "out"}) {
            std::filesystem::create_directory(dir.path(folder));
        }
        dir.write("top/a.chr", small);
        // The upper-case extension checks that archives are recognised whatever the case of .chr;
        // notes.txt beside it must be passed over.
        dir.write("top/B.CHR", demo);
        dir.write("top/notes.txt", {1, 2, 3});
        dir.write("top/sub/c.chr", two);
        dir.write("other/a.chr", demo);
    }
};

// What a plain export writes for archive bytes saved as name: every counted
// picture under its save name.
void addPictures(Files& files, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The expected bytes come straight from the renderer and encoder, without the export run under
    // test. An entry already in files under the same save name is replaced, so callers must add
    // only archives whose names do not clash.
    const MemorySource source(bytes);
    for (std::int32_t n = 0; n < countMarkedRun(source); ++n) {
        const RenderedPicture rendered =
            renderPicture(source, static_cast<std::uint32_t>(n), std::nullopt);
        files[saveNameFor(name, n)] = encodeBmp(rendered.picture, rendered.palette);
    }
}

TEST_F(FolderTest, AFolderStandsForItsArchivesInNameOrderAndRecursionAddsSubFolders) {
    std::vector<std::string> warned;
    const auto warn = [&](const std::string& folder) { warned.push_back(folder); };
    const std::string top = dir.path("top");
    // Names sort by byte value, so "B.CHR" comes before "a.chr". Without recursion, sub/c.chr
    // stays out.
    EXPECT_EQ(findArchives({top}, false, warn), (std::vector{top + "/B.CHR", top + "/a.chr"}));
    // Arguments keep their order: everything found under top comes first, then other/a.chr. The
    // last argument, top/a.chr, was already taken through its folder, so the result has four
    // entries, not five.
    EXPECT_EQ(
        findArchives({top, dir.path("other/a.chr"), top + "/a.chr"}, true, warn),
        (std::vector{top + "/B.CHR", top + "/a.chr", top + "/sub/c.chr", dir.path("other/a.chr")}))
        << "sub-folders follow in path order; an archive named twice is taken once";
    // The recursive search passed through top/empty without a warning, because top as a whole did
    // hold archives.
    EXPECT_TRUE(warned.empty());
    // A path that does not exist is kept as if it were an archive, which leaves the error to the
    // attempt to open it. Only the empty folder named as an argument is warned about.
    EXPECT_EQ(findArchives({top + "/empty", dir.path("missing.chr")}, true, warn),
              (std::vector{dir.path("missing.chr")}));
    EXPECT_EQ(warned, (std::vector{top + "/empty"}));
}

TEST(NameClash, ArchivesWhosePicturesWouldShareNamesInOneFolder) {
    struct Case {
        std::vector<std::string> archives;
        std::string output;
        bool clash;
    };
    // An empty output means that pictures go beside their archive. So a/x.chr and b/x.chr clash in
    // "out" but not beside themselves, while a/x.chr and a/x.CHR clash even there, as both give
    // x_0000 in folder a. The last case needs "" and "." to count as one folder.
    const Case cases[] = {
        {{"a/x.chr", "b/x.chr"}, "out", true}, {{"a/x.chr", "b/x.chr"}, "", false},
        {{"a/x.chr", "a/x.CHR"}, "", true},    {{"a/x.chr", "a/y.chr", "b/z.chr"}, "out", false},
        {{"x.chr", "./x.chr"}, "", true},
    };
    // The failure message reads archives[0] and archives[1], so each case must list at least two
    // archives.
    for (const Case& c : cases) {
        EXPECT_EQ(findNameClash(c.archives, c.output).has_value(), c.clash)
            << c.archives[0] << " " << c.archives[1] << " into \"" << c.output << "\"";
    }
    EXPECT_EQ(findNameClash({"a/x.chr", "b/x.chr"}, "out"),
              "\"a/x.chr\" and \"b/x.chr\" would write pictures of the same names (x_0000 and on) "
              "in \"out\"");
}

// Folders are compared by device and inode: a relative path, an absolute
// one and one through a symbolic link name the same folder.
TEST(NameClash, OneFolderNamedInTwoWaysIsOneFolder) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path("a"));
    const std::string archive = dir.write("a/x.chr", testing::demoArchive().bytes);
    dir.write("a/x.CHR", testing::demoArchive().bytes);
    std::filesystem::create_directory_symlink(dir.path("a"), dir.path("link"));
    std::filesystem::create_directory(dir.path("out"));
    std::filesystem::create_directory_symlink(dir.path("out"), dir.path("out-link"));
    const auto noWarning = [](const std::string&) {};
    // Three spellings of one archive collapse into the first one given, and its spelling is the
    // one kept.
    EXPECT_EQ(
        findArchives({archive, dir.path("link/x.chr"), dir.path("a/../a/x.chr")}, false, noWarning),
        std::vector<std::string>{archive});
    // x.CHR is a second file beside x.chr, not another name for it, so it is no duplicate to drop.
    // The clash is seen only if a and link are recognised as the same folder.
    EXPECT_TRUE(findNameClash({archive, dir.path("link/x.CHR")}, ""));
    EXPECT_TRUE(findNameClash({archive, dir.path("link/x.CHR")}, dir.path("out-link")));
    ExportOptions options;
    options.archives = {archive, dir.path("link/x.CHR")};
    options.outputDirectory = dir.path("out");
    // The whole run is refused, so even the first archive's pictures are not written.
    EXPECT_EQ(testing::exportInProcess(options), 1);
    EXPECT_TRUE(testing::filesIn(dir.path("out")).empty());
}

TEST_F(FolderTest, EveryArchiveKeepsItsNamesAndBytesInOneRunWithOneSummary) {
    for (const bool recursive : {false, true}) {
        SCOPED_TRACE(recursive);
        // The previous pass left its pictures in out, and they would spoil both the check for an
        // empty folder and the exact comparison below.
        std::filesystem::remove_all(dir.path("out"));
        std::filesystem::create_directory(dir.path("out"));
        ExportOptions options;
        options.archives = {dir.path("top"), dir.path("other/a.chr")};
        options.outputDirectory = dir.path("out");
        options.recursive = recursive;
        options.jobs = 3;
        std::string out;
        std::string err;
        // other/a.chr would write the names of top/a.chr.
        EXPECT_EQ(testing::exportInProcess(options, &out, &err), 1);
        EXPECT_NE(err.find("would write pictures of the same names"), std::string::npos) << err;
        EXPECT_TRUE(testing::filesIn(dir.path("out")).empty());

        // Dropping other/a.chr removes the clash, and the same options then succeed.
        options.archives = {dir.path("top")};
        out.clear();
        err.clear();
        ASSERT_EQ(testing::exportInProcess(options, &out, &err), 0) << err;
        EXPECT_EQ(err, "");
        Files expected;
        addPictures(expected, "a.chr", small);
        addPictures(expected, "B.CHR", demo);
        // Without recursion 3 + 6 = 9 pictures are expected; c.chr adds 2 for 11. The summary must
        // start with that total for all archives together.
        if (recursive) addPictures(expected, "c.chr", two);
        EXPECT_EQ(testing::filesIn(dir.path("out")), expected);
        EXPECT_TRUE(out.starts_with(std::to_string(expected.size()) + " pictures written, "))
            << out;
    }
}

// One worker holds the first name open while the queue opens the second:
// reading one file twice at once must lock neither out.
TEST_F(FolderTest, TwoHardLinksOfOneArchiveAreBothExported) {
    // Both names lead to one inode, yet they count as two archives because their pictures get
    // different names. Dropping duplicates by the file's inode alone would lose one of them.
    std::filesystem::create_hard_link(dir.path("top/a.chr"), dir.path("top/link.chr"));
    // One job works without a second worker; two jobs allow both names to be read at the same
    // time.
    for (const unsigned jobs : {1u, 2u}) {
        SCOPED_TRACE(jobs);
        std::filesystem::remove_all(dir.path("out"));
        std::filesystem::create_directory(dir.path("out"));
        ExportOptions options;
        options.archives = {dir.path("top/a.chr"), dir.path("top/link.chr")};
        options.outputDirectory = dir.path("out");
        options.jobs = jobs;
        std::string err;
        EXPECT_EQ(testing::exportInProcess(options, nullptr, &err), 0);
        EXPECT_EQ(err, "");
        Files expected;
        addPictures(expected, "a.chr", small);
        addPictures(expected, "link.chr", small);
        EXPECT_EQ(testing::filesIn(dir.path("out")), expected);
    }
}

// Counts regular files directly in folder; sub-folders and what they hold are left out.
long filesCount(const std::string& folder) {
    const std::filesystem::directory_iterator entries(folder);
    return std::count_if(begin(entries), end(entries),
                         [](const auto& entry) { return entry.is_regular_file(); });
}

TEST_F(FolderTest, WithoutOutputEachArchivesPicturesGoBesideIt) {
    const Outcome outcome =
        runExtract({"export", dir.path("top/a.chr"), dir.path("other/a.chr"), "-q"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The archive itself and its six pictures. In top, the three files a.chr, B.CHR and notes.txt
    // are joined by the three pictures of a.chr. Both archives are called a.chr, but they write
    // into different folders and so do not clash.
    EXPECT_EQ(filesCount(dir.path("other")), 1 + 6);
    EXPECT_EQ(filesCount(dir.path("top")), 3 + 3);
    EXPECT_TRUE(std::filesystem::exists(dir.path("top/a_0002.bmp")));
}

TEST_F(FolderTest, AnArchiveThatCannotBeOpenedIsNamedAndSkippedAndEmptyFoldersWarned) {
    const std::string missing = dir.path("missing.chr");
    const Outcome outcome = runExtract(
        {"export", missing, dir.path("top/empty"), dir.path("top/a.chr"), "-o", dir.path("out")});
    EXPECT_EQ(outcome.status, 1);
    // The whole of stderr is compared, so the order counts: the folder warning comes first
    // although the missing archive is the first argument, because folders are searched before
    // archives are opened.
    EXPECT_EQ(outcome.err, "vork74-extract: warning: no .chr archive in \"" +
                               dir.path("top/empty") + "\"\nvork74-extract: Cannot open \"" +
                               missing + "\": No such file or directory\n");
    // The failed archive sets the status to 1 but does not stop the run: the three pictures of
    // top/a.chr are still written.
    EXPECT_TRUE(outcome.out.starts_with("3 pictures written, ")) << outcome.out;
    EXPECT_EQ(testing::filesIn(dir.path("out")).size(), 3u);
}

TEST_F(FolderTest, ManySmallArchivesMakeOneRun) {
    Files expected;
    for (int i = 0; i < 40; ++i) {
        // Numbers from 100 to 139 give each archive its own stem, so no two of the 40 share
        // picture names.
        const std::string name = "many/" + std::to_string(100 + i) + ".chr";
        std::filesystem::create_directories(dir.path("many"));
        dir.write(name, two);
        addPictures(expected, std::to_string(100 + i) + ".chr", two);
    }
    const Outcome outcome =
        runExtract({"export", dir.path("many"), "-o", dir.path("out"), "-j", "4"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // 40 archives of 2 pictures each, reported in a single summary although four jobs share the
    // work.
    EXPECT_TRUE(outcome.out.starts_with("80 pictures written, ")) << outcome.out;
    EXPECT_EQ(testing::filesIn(dir.path("out")), expected);
}

}  // namespace
}  // namespace vork
