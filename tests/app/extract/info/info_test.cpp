// info: sizes, and damaged pictures with the reason, as text and JSON; run
// as a program, a block per archive and JSON that other programs read.

#include "app/extract/info/info_report.h"
#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vork {
namespace {

using testing::Outcome;
using testing::runExtract;
using testing::ScratchDir;

std::string infoOf(const testing::TestArchive& archive, bool json) {
    testing::ScratchDir dir;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runInfo({{dir.write("pics.chr", archive.bytes)}, json}, out, err), 0);
    EXPECT_EQ(err.str(), "");
    return out.str();
}

// Tile 1 at X 500 and tile 2 at Y 505 reach past the canvas, tile 3 at 65535
// lies wholly outside, tile 4 at 496, 496 just fits. Past tile 4 come the
// palette and the table, read as 4 whole tiles and a cut one whose positions
// all lie outside.
TEST(InfoTest, TextMarksDamagedPicturesWithTheReason) {
    EXPECT_EQ(
        infoOf(testing::hostileArchive(), false),
        "tiles: 5\n"
        "pictures: 5\n"
        "0000: first tile 0, 5 tiles, 512 x 512, damaged: 3 tiles outside the 512 x 512 canvas\n"
        "0001: first tile 0, 4294967295 tiles, 512 x 512, damaged: 4294967286 of 4294967295 "
        "tiles past the end of the file; 8 tiles outside the 512 x 512 canvas\n"
        "0002: first tile 4294967280, 32 tiles, 17 x 17, damaged: tile range passes tile "
        "4294967295, no tile read\n"
        "0003: first tile 3, 0 tiles, 17 x 17\n"
        "0004: first tile 2, 4294967294 tiles, 512 x 512, damaged: 4294967287 of 4294967294 "
        "tiles past the end of the file; 7 tiles outside the 512 x 512 canvas\n");
}

TEST(InfoTest, JsonCarriesTheSameDamage) {
    const std::string json = infoOf(testing::hostileArchive(), true);
    EXPECT_TRUE(json.starts_with("{\"archive\": \"/")) << json;
    EXPECT_NE(json.find("/pics.chr\", \"tiles\": 5, \"picture_count\": 5, \"pictures\": [\n  "),
              std::string::npos);
    EXPECT_NE(json.find("{\"number\": 0, \"first_tile\": 0, \"tile_count\": 5, \"width\": 512, "
                        "\"height\": 512, \"damaged\": true, \"damage\": [{\"reason\": "
                        "\"outside_canvas\", \"tiles\": 3, \"text\": \"3 tiles outside the 512 x "
                        "512 canvas\"}]},\n"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"damage\": [{\"reason\": \"end_of_file\", \"tiles\": 4294967286, "
                        "\"text\": \"4294967286 of 4294967295 tiles past the end of the file\"}, "
                        "{\"reason\": \"outside_canvas\", \"tiles\": 8, "),
              std::string::npos);
    EXPECT_NE(json.find("\"damaged\": true, \"damage\": [{\"reason\": \"range_overflow\", "
                        "\"tiles\": 32, "),
              std::string::npos);
    EXPECT_NE(json.find("{\"number\": 3, \"first_tile\": 3, \"tile_count\": 0, \"width\": 17, "
                        "\"height\": 17, \"damaged\": false, \"damage\": []},\n"),
              std::string::npos);
    EXPECT_TRUE(json.ends_with("}\n]}\n"));
}

// The last picture runs from three tiles before the palette to past the end
// of the file: 3 whole tiles, 4 read from the palette and the table, and one
// cut short, of 40.
TEST(InfoTest, ATileRunCutByTheEndOfTheFileCountsItsMissingAndCutTiles) {
    const std::string text = infoOf(testing::truncatedArchive(), false);
    EXPECT_NE(text.find("pictures: 7\n"), std::string::npos);
    EXPECT_NE(text.find("0006: first tile 343, 40 tiles, "), std::string::npos) << text;
    EXPECT_NE(text.find("damaged: 33 of 40 tiles past the end of the file"), std::string::npos);
    EXPECT_EQ(infoOf(testing::demoArchive(), false).find("damaged"), std::string::npos);
}

// The report is whole all the same; the warning goes to stderr.
TEST(InfoTest, AnArchiveWithoutPicturesGivesAnEmptyListAndAWarning) {
    testing::ScratchDir dir;
    const std::string path = dir.write("pics.chr", testing::hugeTileCountArchive().bytes);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runInfo({{path}, true}, out, err), 0);
    EXPECT_TRUE(out.str().ends_with(
        "/pics.chr\", \"tiles\": 4294967295, \"picture_count\": 0, \"pictures\": []}\n"));
    EXPECT_TRUE(err.str().starts_with("vork74-extract: warning: \"" + path +
                                      "\" is no archive, or is cut short: "))
        << err.str();
}

TEST(InfoProgram, OneBlockPerArchiveAndJsonAStreamThatJqReads) {
    const ScratchDir dir;
    const std::string a = dir.write("a.chr", testing::hiddenRecordsArchive().bytes);
    const std::string b = dir.write("B.CHR", testing::demoArchive().bytes);
    const std::string missing = dir.path("missing.chr");
    const Outcome text = runExtract({"info", a, missing, b});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.err,
              "vork74-extract: Cannot open \"" + missing + "\": No such file or directory\n");
    EXPECT_TRUE(text.out.starts_with("archive: " + a + "\ntiles: 6\npictures: 3\n0000: "))
        << text.out;
    EXPECT_NE(text.out.find("\n\narchive: " + b + "\ntiles: 346\npictures: 6\n"), std::string::npos)
        << text.out;

    const Outcome json = runExtract({"info", a, b, "--json"});
    ASSERT_EQ(json.status, 0);
    const std::string stream = dir.write("info.json", {json.out.begin(), json.out.end()});
    EXPECT_EQ(testing::shellOutput("jq -c '[.archive, .picture_count]' '" + stream + "'"),
              "[\"" + a + "\",3]\n[\"" + b + "\",6]\n");
    EXPECT_EQ(testing::shellOutput("jq -s length '" + stream + "'"), "2\n");
}

// Python's json module, which refuses raw control characters, and a strict
// UTF-8 decoding in front of it, which refuses stray bytes.
std::string parsedArchiveName(const std::string& jsonPath) {
    const std::string command =
        "python3 -c 'import json, sys; "
        "value = json.loads(open(sys.argv[1], \"rb\").read().decode(\"utf-8\")); "
        "print(ascii(value[\"archive\"]))' '" +
        jsonPath + "' 2>&1";
    return testing::shellOutput(command);
}

// DEL and the C1 controls, which JSON allows raw, are escaped too: a JSON
// report on a terminal acts on nothing.
TEST(InfoProgram, ANameOfAnyBytesGivesValidJsonWithStrayBytesAsReplacementCharacters) {
    ScratchDir dir;
    const std::string archive = dir.write(
        "\xe9t\xe9\x01\tキャラ\xc3\x7f\xc2\x80\xc2\x9b\xc2\x9f.chr", testing::demoArchive().bytes);
    const Outcome outcome = runExtract({"info", archive, "--json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("\\u007f\\u0080\\u009b\\u009f.chr\""), std::string::npos)
        << outcome.out;
    const std::string json = dir.write("info.json", {outcome.out.begin(), outcome.out.end()});
    EXPECT_EQ(parsedArchiveName(json),
              std::string("'")
                  .append(dir.path(""))
                  .append("\\ufffdt\\ufffd\\x01\\t\\u30ad\\u30e3\\u30e9\\ufffd"
                          "\\x7f\\x80\\x9b\\x9f.chr'\n"));
}

}  // namespace
}  // namespace vork
