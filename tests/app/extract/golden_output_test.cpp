// Every output of vork74-extract on the golden folder's archives, byte for
// byte against the files committed beside them (tests/golden), so that a
// change of output shows up as a changed file in review. With
// VORK_REGENERATE_GOLDEN=1 the cases write their folders instead
// (tests/golden/regenerate).

#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"
#include "tools/golden_archives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vork {
namespace {

using testing::Outcome;
using testing::runExtract;
using testing::ScratchDir;

using Files = std::map<std::string, std::vector<std::uint8_t>>;

const std::string kGoldenDir = VORK_GOLDEN_DIR;

struct GoldenCase {
    std::string name;                    // its folder under tests/golden/expected
    std::vector<std::string> arguments;  // run beside the golden archives
    // Whether stdout is output (info, diff, pack --json); the summaries of
    // export and pack carry a time.
    bool stdoutIsOutput = false;
    int status = 0;
    // Run first, beside the archives: what they write is the case's input
    // (pack's pictures), not its output.
    std::vector<std::vector<std::string>> before = {};
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

const std::vector<GoldenCase> kCases = {
    {"export_bmp", {"export", "odd.chr", "--hidden"}},
    {"export_bmp_background", {"export", "odd.chr", "--background", "FF8000"}},
    {"export_png", {"export", "odd.chr", "--format", "png", "--numbers", "1-2"}},
    {"export_png_transparent",
     {"export", "odd.chr", "--format", "png", "--transparent", "--hidden"}},
    {"export_png_background", {"export", "odd.chr", "--format", "png", "--background", "336699"}},
    {"info", {"info", "odd.chr", "damaged.chr"}, true},
    {"info_json", {"info", "odd.chr", "damaged.chr", "--json"}, true},
    {"sheet", {"sheet", "odd.chr", "--hidden", "--cell", "24"}},
    {"sheet_transparent",
     {"sheet", "odd.chr", "--transparent", "--background", "336699", "--cell", "16", "--columns",
      "1"}},
    {"palette_gpl", {"palette", "odd.chr"}},
    {"palette_act", {"palette", "odd.chr", "-o", "odd.act", "--background", "FF00FF"}},
    {"palette_pal", {"palette", "odd.chr", "--format", "pal", "-o", "odd.pal"}},
    {"thumbnail", {"thumbnail", "odd.chr", "thumbnail.png", "16"}},
    {"thumbnail_fit", {"thumbnail", "odd.chr", "thumbnail.png", "64"}},
    {"pack_bmp",
     {"pack", "-q", "odd_0000.bmp", "odd_0001.bmp", "-o", "packed.chr"},
     false,
     0,
     {{"export", "odd.chr", "--hidden"}}},
    {"pack_png",
     {"pack", "--base", "damaged.chr", "--json", "odd_0000.png", "odd_0001.png", "-o",
      "packed.chr"},
     true,
     0,
     {{"export", "odd.chr", "--format", "png"}}},
    {"diff", {"diff", "odd.chr", "damaged.chr"}, true, 1},
    {"diff_json", {"diff", "--hidden", "--json", "odd.chr", "damaged.chr"}, true, 1},
};

bool regenerating() { return std::getenv("VORK_REGENERATE_GOLDEN") != nullptr; }

std::string archivesDir() { return kGoldenDir + "/archives"; }
std::string expectedDir(const GoldenCase& c) { return kGoldenDir + "/expected/" + c.name; }

// What the case leaves in its folder besides the archives, and what it
// printed.
Files runCase(const GoldenCase& c) {
    ScratchDir scratch;
    const std::string folder = scratch.path("run");
    std::filesystem::copy(archivesDir(), folder);
    // The program runs where the archives are, so the paths it prints are
    // the same wherever the test runs.
    const auto runInFolder = [&](const std::vector<std::string>& arguments) {
        const std::filesystem::path testsFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        const Outcome result = runExtract(arguments);
        std::filesystem::current_path(testsFolder);
        return result;
    };
    for (const auto& arguments : c.before) {
        const Outcome input = runInFolder(arguments);
        EXPECT_EQ(input.status, 0) << input.err;
    }
    const Files inputs = testing::filesIn(folder);
    const Outcome outcome = runInFolder(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    Files files = testing::filesIn(folder);
    for (const auto& [name, bytes] : inputs) {
        const auto kept = files.find(name);
        if (kept != files.end() && kept->second == bytes) files.erase(kept);
    }
    if (c.stdoutIsOutput) files["stdout.txt"].assign(outcome.out.begin(), outcome.out.end());
    if (!outcome.err.empty()) files["stderr.txt"].assign(outcome.err.begin(), outcome.err.end());
    return files;
}

void writeExpected(const GoldenCase& c, const Files& files) {
    std::filesystem::remove_all(expectedDir(c));
    std::filesystem::create_directories(expectedDir(c));
    for (const auto& [name, bytes] : files) writeFile(expectedDir(c) + "/" + name, bytes);
}

std::vector<std::string> namesOf(const Files& files) {
    std::vector<std::string> names;
    for (const auto& entry : files) names.push_back(entry.first);
    return names;
}

class GoldenOutputTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenOutputTest, EveryFileEqualsTheGoldenFolderByteForByte) {
    const GoldenCase& c = GetParam();
    const Files written = runCase(c);
    if (regenerating()) return writeExpected(c, written);

    const Files expected = testing::filesIn(expectedDir(c));
    ASSERT_EQ(namesOf(written), namesOf(expected));
    for (const auto& [name, bytes] : expected) {
        const std::vector<std::uint8_t>& actual = written.at(name);
        const auto [differing, _] =
            std::mismatch(actual.begin(), actual.end(), bytes.begin(), bytes.end());
        EXPECT_TRUE(actual == bytes)
            << expectedDir(c) << "/" << name << " differs from byte " << differing - actual.begin()
            << " on: " << actual.size() << " bytes written, " << bytes.size() << " expected";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenOutputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The committed archives are what their generator makes, so regenerating
// them changes nothing unless the generator changed.
TEST(GoldenArchives, AreWhatTheGeneratorMakes) {
    for (const GoldenArchive& archive : goldenArchives()) {
        EXPECT_TRUE(testing::readBytes(archivesDir() + "/" + archive.fileName) == archive.bytes)
            << archive.fileName;
    }
}

}  // namespace
}  // namespace vork
