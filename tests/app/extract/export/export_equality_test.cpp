// Every file the exporter writes is what ExportImageToBmp writes for that
// number in a fresh process, whatever the number of workers.

#include "archive/save_name.h"
#include "tests/support/extract_fixtures.h"
#include "tests/support/golden_picture.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

using testing::ScratchDir;
using testing::TestArchive;

// hidden picks both the numbers expected and the exporter's option, so the two cannot disagree.
struct EqualityCase {
    TestArchive archive;
    bool hidden;
};

// GoogleTest finds this by its name and prints it for a failing case, in place of the bytes of the
// struct.
void PrintTo(const EqualityCase& param, std::ostream* out) {
    *out << param.archive.name << (param.hidden ? " --hidden" : "");
}

// GoogleTest takes only letters, digits and underscores here and wants each name once, hence
// _hidden instead of the " --hidden" printed above. Archive names must keep to the same
// characters.
std::string caseName(const ::testing::TestParamInfo<EqualityCase>& info) {
    return info.param.archive.name + (info.param.hidden ? "_hidden" : "_counted");
}

std::vector<EqualityCase> equalityCases() {
    std::vector<EqualityCase> cases;
    for (const TestArchive& archive : testing::allTestArchives()) {
        cases.push_back({archive, false});
        cases.push_back({archive, true});
    }
    // These run over the counted pictures only.
    for (const TestArchive& archive : testing::readAheadBoundaryArchives()) {
        cases.push_back({archive, false});
    }
    return cases;
}

class ExportEqualityTest : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(ExportEqualityTest, EveryWorkerCountWritesExactlyWhatExportImageToBmpWrites) {
    const EqualityCase& param = GetParam();
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", param.archive.bytes);

    // Keyed by file name, so that one comparison with the folder catches missing, surplus and
    // misnamed files as well as wrong bytes.
    std::map<std::string, std::vector<std::uint8_t>> expected;
    for (const std::uint32_t number : param.hidden ? param.archive.hidden : param.archive.counted) {
        // The reference file is reused for each number and lies outside the output folders, so it
        // is not taken for an exported picture.
        expected[saveNameFor("pics.chr", number)] =
            testing::exportImageToBmpBytes(archive, number, dir.path("reference.bmp"));
    }

    for (const unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        ExportOptions options;
        options.archives = {archive};
        // Each worker count gets a folder of its own, out1 or out3. In a shared one, files of the
        // first run could stand in for pictures the second failed to write.
        options.outputDirectory = dir.path("out" + std::to_string(jobs));
        options.allMarkedRecords = param.hidden;
        options.jobs = jobs;
        std::filesystem::create_directory(options.outputDirectory);
        // An archive that yields nothing ends the export with status 1.
        ASSERT_EQ(testing::exportInProcess(options), expected.empty() ? 1 : 0);
        EXPECT_EQ(testing::filesIn(options.outputDirectory), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, ExportEqualityTest, ::testing::ValuesIn(equalityCases()),
                         caseName);

// Against bytes written out by hand, so a fault the exporter shares with
// ExportImageToBmp shows too.
TEST(ExportGoldenTest, WritesTheGoldenPictureByteForByteAndNothingForTheEmptyRecord) {
    ScratchDir dir;
    ExportOptions options;
    options.archives = {dir.write("golden.chr", testing::goldenArchive())};
    options.outputDirectory = dir.path("out");
    // Takes in record 1, the empty one. Picture 0 is still written, so the status stays 0 and the
    // folder holds just golden_0000.bmp.
    options.numbers = NumberRange{0, 1};
    std::filesystem::create_directory(options.outputDirectory);
    ASSERT_EQ(testing::exportInProcess(options), 0);
    EXPECT_EQ(testing::filesIn(options.outputDirectory),
              (std::map<std::string, std::vector<std::uint8_t>>{
                  {"golden_0000.bmp", testing::goldenBmp()}}));
}

}  // namespace
}  // namespace vork
