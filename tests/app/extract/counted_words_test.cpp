// Whatever the exporter's commands count in English says one thing in the
// singular: "1 tile", "picture 2 ... lies", never "1 tiles".

#include "tests/support/archive_fixtures.h"
#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"
#include "tools/archive_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vork {
namespace {

using testing::solidTile;

// One run of the exporter and the words it has to say. An @ in said stands for the archive's path,
// which is not known until the scratch folder exists.
struct CountCase {
    const char* what;
    std::vector<std::uint8_t> archive;
    std::vector<std::string> arguments;  // the archive's path follows them
    std::string said;
    bool onTerminal = false;
};

// The single tile sits at 505, so the info line has one tile outside the 512-wide canvas to
// report. The images are stored as given: {9, 1} starts at tile 9 where tile 0 is the last, which
// makes a picture whose one tile is past the end.
std::vector<std::uint8_t> onePictureArchive(const std::vector<ImageEntry>& images) {
    ArchiveContents contents;
    contents.tiles = {solidTile(505, 0, 1)};
    contents.images = images;
    return encodeArchive(contents);
}

TEST(CountedWordsTest, OneOfAnythingIsSaidInTheSingular) {
    const std::vector<CountCase> cases = {
        {"info line",
         onePictureArchive({{0, 1}}),
         {"info"},
         "0000: first tile 0, 1 tile, 512 x 17, damaged: 1 tile outside the 512 x 512 canvas\n"},
        {"tiles past the end",
         onePictureArchive({{9, 1}}),
         {"info"},
         "damaged: 1 of 1 tile past the end of the file\n"},
        {"tile table",
         testing::tileCountHeader(1, 100),
         {"info"},
         "a tile table of 1 tile does not fit in its 100 bytes\n"},
        {"header", {0}, {"info"}, "its 1 byte does not hold the 44-byte header\n"},
        {"past the end",
         onePictureArchive({{0, 1}}),
         {"export", "--numbers", "2"},
         "picture 2 of \"@\" lies past the end of the file and holds no picture; nothing "
         "written\n"},
        {"progress line", onePictureArchive({{0, 1}}), {"export"}, "\r0 of 1 picture\r", true},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ScratchDir dir;
        const std::string archive = dir.write("pics.chr", c.archive);
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(archive);
        // front() needs every row to hold at least the command's name.
        if (c.arguments.front() == "export")
            arguments.insert(arguments.end(), {"-o", dir.path("")});
        // The progress line needs a terminal. A dumb one gets no escape codes, so the row's text
        // can end in a bare carriage return.
        const testing::Outcome outcome = c.onTerminal
                                             ? testing::runExtractOnTerminal(arguments, "dumb")
                                             : testing::runExtract(arguments);
        std::string said = c.said;
        if (const auto at = said.find('@'); at != std::string::npos) said.replace(at, 1, archive);
        // Both streams are searched, so a row need not say which one speaks. Each text includes
        // what follows the noun: "0 of 1 pictures" would not match "0 of 1 picture\r".
        EXPECT_NE((outcome.out + outcome.err).find(said), std::string::npos)
            << outcome.out << outcome.err;
    }
}

}  // namespace
}  // namespace vork
