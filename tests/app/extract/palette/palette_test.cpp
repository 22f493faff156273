// vork74-extract palette: the three formats read back, where the format and
// the file come from, the background on entry 0, and a palette cut short.

#include "tests/support/extract_fixtures.h"
#include "tests/support/subprocess.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vork {
namespace {

using testing::Outcome;
using testing::runExtract;
using testing::ScratchDir;

// Defaulted equality lets whole vectors of colours be compared in one EXPECT_EQ. The channels are
// ints, so that bytes from an ACT file and decimal text from the other two formats end up in the
// same type.
struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// Red, green and blue all differ, so a swap of channels shows; the fourth
// byte is set and must not appear.
std::uint32_t paletteWord(int i) {
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Entry 2 gives 0x5A02FD0E:
    // red 2, green 253, blue 14. The remainder keeps blue within a byte: entry 37 has 259 % 256 =
    // 3.
    return 0x5A000000u | std::uint32_t(i) << 16 | std::uint32_t(255 - i) << 8 |
           std::uint32_t(i * 7 % 256);
}

// Must keep the same three formulas as paletteWord, or every comparison below fails. Entry 255 is
// {255, 0, 249}, as 255 * 7 = 1785 leaves 249.
Rgb expectedColor(int i) { return {i, 255 - i, i * 7 % 256}; }

// All the entries are set, so one that is lost or moved shows up in a comparison. The single tile
// gives the archive one picture.
std::vector<std::uint8_t> paletteArchive() {
    ArchiveContents contents;
    for (int i = 0; i < chr::kPaletteEntries; ++i) contents.palette[i] = paletteWord(i);
    contents.addPicture({testing::countingTile(0, 0)});
    return encodeArchive(contents);
}

// The length comes from the iterators, so zero bytes are kept and a binary ACT file can pass
// through here as well.
std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<Rgb> readAct(const std::vector<std::uint8_t>& bytes) {
    // An ACT file is bare colours with no header: 256 entries of 3 bytes make 768.
    EXPECT_EQ(bytes.size(), 768u);
    std::vector<Rgb> colors;
    // Stops before an incomplete triple, so a file of the wrong length fails the size check above
    // without a read past its end.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        colors.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    }
    return colors;
}

// "R G B" at the start of each of the lines after the header; the rest of a
// line (a GIMP colour's name) is returned in names.
std::vector<Rgb> readColorLines(std::istream& lines, std::vector<std::string>* names = nullptr) {
    std::vector<Rgb> colors;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        // A line that doesn't parse is reported and still adds a colour, so the colours after it
        // keep their indexes.
        Rgb c{};
        fields >> c.red >> c.green >> c.blue;
        EXPECT_TRUE(fields) << line;
        colors.push_back(c);
        std::string name;
        // Skips the blanks between blue and the name, then takes the rest of the line, spaces
        // included, as in "Index 0". On a JASC line nothing is left and the name stays empty.
        std::getline(fields >> std::ws, name);
        if (names) names->push_back(name);
    }
    return colors;
}

std::vector<Rgb> readGpl(const std::string& text, std::vector<std::string>& names) {
    // The name in the header is the archive's file name without its extension, so this reader only
    // suits archives called "my pics.chr".
    const std::string header = "GIMP Palette\nName: my pics\nColumns: 16\n#\n";
    EXPECT_TRUE(text.starts_with(header)) << text.substr(0, 80);
    // The header is cut off by its length, so the text must be at least that long; substr throws
    // on a shorter one.
    std::istringstream lines(text.substr(header.size()));
    return readColorLines(lines, &names);
}

std::vector<Rgb> readJasc(const std::string& text) {
    const std::string header = "JASC-PAL\r\n0100\r\n256\r\n";
    EXPECT_TRUE(text.starts_with(header)) << text.substr(0, 80);
    std::string body = text.substr(header.size());
    // The header's own line ends are already cut off, so this counts one carriage return for each
    // of the 256 colours. They are counted before they are erased, since getline splits at the
    // line feed alone.
    EXPECT_EQ(std::count(body.begin(), body.end(), '\r'), 256);
    std::erase(body, '\r');
    std::istringstream lines(body);
    return readColorLines(lines);
}

std::vector<Rgb> expectedColors(std::optional<Rgb> background = std::nullopt) {
    std::vector<Rgb> colors;
    for (int i = 0; i < chr::kPaletteEntries; ++i) colors.push_back(expectedColor(i));
    // Only entry 0 changes; entries 1 to 255 keep the archive's colours.
    if (background) colors[0] = *background;
    return colors;
}

TEST(Palette, EachFormatReadsBackAsTheArchivesColours) {
    ScratchDir dir;
    // The space in the name has to survive into the default output name and into the GIMP header.
    const std::string archive = dir.write("my pics.chr", paletteArchive());
    struct Case {
        std::vector<std::string> options;
        std::string file;  // what is written
    };
    // With no options a GIMP palette is written beside the archive. Otherwise the extension
    // chooses the format, in capitals too, and --format wins over it: "p.gpl" with "act" holds an
    // ACT palette.
    const Case cases[] = {
        {{}, "my pics.gpl"},
        {{"-o", dir.path("p.ACT")}, "p.ACT"},
        {{"-o", dir.path("p.pal")}, "p.pal"},
        {{"-o", dir.path("colours.txt"), "--format", "pal"}, "colours.txt"},
        {{"-o", dir.path("p.gpl"), "--format", "act"}, "p.gpl"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"palette", archive};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Outcome outcome = runExtract(arguments);
        ASSERT_EQ(outcome.status, 0) << c.file << outcome.err;
        EXPECT_EQ(outcome.out + outcome.err, "");
        const auto bytes = testing::readBytes(dir.path(c.file));
        const std::string text = textOf(bytes);
        // The format is told from the content, not from the case, so a file in the wrong format is
        // not read as the one expected. An ACT file of this palette starts with the bytes 0, 255,
        // 0 and can't be taken for either text format.
        if (text.starts_with("GIMP")) {
            std::vector<std::string> names;
            EXPECT_EQ(readGpl(text, names), expectedColors()) << c.file;
            ASSERT_EQ(names.size(), 256u);
            EXPECT_EQ(names[0], "Index 0");
            EXPECT_EQ(names[255], "Index 255");
        } else if (text.starts_with("JASC")) {
            EXPECT_EQ(readJasc(text), expectedColors()) << c.file;
        } else {
            // ACT has no signature, so a file that gets here must belong to a case that asked for
            // ACT, by its extension or by --format as its last option.
            EXPECT_TRUE(c.file.ends_with("ACT") || c.options.back() == "act") << c.file;
            EXPECT_EQ(readAct(bytes), expectedColors()) << c.file;
        }
    }
}

TEST(Palette, TheBackgroundReplacesEntry0InEveryFormat) {
    ScratchDir dir;
    const std::string archive = dir.write("my pics.chr", paletteArchive());
    // The three channels differ from each other and from entry 0's own 0, 255, 0, so both a swap
    // and a background left out would show.
    const Rgb orange{0xFF, 0x80, 0x10};
    for (const std::string format : {"act", "gpl", "pal"}) {
        const std::string file = dir.path("p." + format);
        const Outcome outcome =
            runExtract({"palette", archive, "-o", file, "--background", "FF8010"});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const auto bytes = testing::readBytes(file);
        std::vector<std::string> names;
        const std::vector<Rgb> colors = format == "act"   ? readAct(bytes)
                                        : format == "gpl" ? readGpl(textOf(bytes), names)
                                                          : readJasc(textOf(bytes));
        EXPECT_EQ(colors, expectedColors(orange)) << format;
    }
}

// The file ends 10 bytes into entry 2: 8 whole entries' worth of bytes are
// not there, so entries 2 to 255 are zero apart from what entry 2 has.
TEST(Palette, APaletteCutByTheEndOfTheFileIsWrittenWithZerosAfterIt) {
    ScratchDir dir;
    std::vector<std::uint8_t> bytes = paletteArchive();
    // Keeps 10 bytes of the palette: entries 0 and 1 at 4 bytes each, then the first 2 bytes of
    // entry 2.
    bytes.resize(paletteOffset(1) + 10);
    const std::string archive = dir.write("cut.chr", bytes);
    const Outcome outcome = runExtract({"palette", archive, "-o", dir.path("cut.act")});
    // A short palette is only a warning: the file is still written and the status stays 0.
    ASSERT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "vork74-extract: warning: the palette of \"" + archive +
                               "\" is cut short by the end of the file after 10 of 1024 "
                               "bytes; the rest is written as zeros\n");
    std::vector<Rgb> expected(256, Rgb{0, 0, 0});
    expected[0] = expectedColor(0);
    expected[1] = expectedColor(1);
    // Words are stored lowest byte first, so 0x5A02FD0E is 0E FD 02 5A in the file. The cut leaves
    // 0E and FD, blue 14 and green 253, and red reads as 0.
    expected[2] = {0, 255 - 2, 2 * 7};  // blue and green in the file, red cut off
    EXPECT_EQ(readAct(testing::readBytes(dir.path("cut.act"))), expected);
}

TEST(Palette, BadFormatsAndMissingFilesAreRefused) {
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", paletteArchive());
    const std::string missing = dir.path("missing.chr");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string named;
    };
    // Status 2 stands for arguments that can't be used, and status 1 for a file that can't be read
    // or written.
    const Case cases[] = {
        {{"palette", archive, "-o", dir.path("p.txt")}, 2, "names no palette format"},
        {{"palette", archive, "--format", "png"}, 2, "\nTry 'vork74-extract palette --help'.\n"},
        {{"palette", archive, "--background", "12345"}, 2, "--background must be RRGGBB"},
        {{"palette", missing}, 1, missing},
        {{"palette", archive, "-o", dir.path("no-dir/p.gpl")}, 1, dir.path("no-dir/p.gpl")},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runExtract(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments.back();
        // The expected text may stand anywhere in the message, so a case needs only the part that
        // tells its refusal from the others.
        EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
    }
    // The one file left is the archive.
    EXPECT_EQ(testing::filesIn(dir.path(".")).size(), 1u);  // nothing written
}

}  // namespace
}  // namespace vork
