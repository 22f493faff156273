/*
 * Checks how a palette is read from the archive and how a background colour chosen by the user
 * takes the place of entry 0. The first test follows the colour through renderPicture into the
 * bytes of a BMP, the second reads the palette directly, with the file ending in the middle of an
 * entry.
 */
#include "archive/bmp_encoder.h"
#include "archive/little_endian.h"
#include "archive/rendered_picture.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vork {
namespace {

using testing::countingTile;
using testing::distinctPalette;

TEST(RenderPicture, TheUserBackgroundReplacesEntryZeroInBmpByteOrder) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.addPicture({countingTile(0, 0)});
    const auto archive = encodeArchive(contents);

    struct Case {
        // Red is in the lowest byte and blue in the third, while a BMP entry stores blue, green,
        // red and a zero. 0x123456 therefore becomes the bytes 12 34 56 00, and the top byte FF is
        // dropped.
        std::uint32_t color;  // TColor
        std::array<std::uint8_t, 4> entry;
    };
    for (const Case c :
         {Case{0x0000FF00, {0x00, 0xFF, 0x00, 0x00}}, Case{0x000000FF, {0x00, 0x00, 0xFF, 0x00}},
          Case{0xFF123456, {0x12, 0x34, 0x56, 0x00}}}) {
        const RenderedPicture rendered = renderPicture(MemorySource(archive), 0, c.color);
        const auto bmp = encodeBmp(rendered.picture, rendered.palette);
        // The BMP palette follows the 14-byte file header and the 40-byte info header, so entry 0
        // is at 54 and entry 1, which must stay unchanged, at 58.
        EXPECT_TRUE(std::equal(c.entry.begin(), c.entry.end(), bmp.begin() + 54)) << c.color;
        EXPECT_EQ(readU32Le(bmp.data() + 58), contents.palette[1]);
    }
}

// Every reader of the palette goes through these, so the cut palette and
// the background must come out the same for the export, the sheet, the
// palette file and the thumbnail.
TEST(ReadShownPalette, TheBackgroundGoesInEntryZeroAndACutPaletteKeepsWhatItIsReadOver) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.addPicture({countingTile(0, 0)});
    auto bytes = encodeArchive(contents);
    bytes.resize(paletteOffset(1) + 2 * 4 + 2);  // entries 0 and 1, half of entry 2

    const MemorySource archive(bytes);
    const ColorTable fresh = readShownPalette(archive, std::nullopt);
    EXPECT_EQ(fresh[0], contents.palette[0]);
    EXPECT_EQ(fresh[1], contents.palette[1]);
    // Two of the four bytes were read. Entries are little-endian, so these are the low half, and
    // the high half stays as it was: 0 here, 0x7777 in the table filled beforehand.
    EXPECT_EQ(fresh[2], contents.palette[2] & 0xFFFF);
    EXPECT_EQ(fresh[3], 0u);

    ColorTable earlier;
    earlier.fill(0x77777777);
    // The 1 is the tile count, which fixes where the palette starts. The colour is red 11, green
    // 22, blue 33, and the entry read as a number has red and blue swapped: 0x00112233.
    readShownPaletteInto(earlier, archive, 1, 0x00332211);
    EXPECT_EQ(earlier[0], 0x00112233u);
    EXPECT_EQ(earlier[1], contents.palette[1]);
    EXPECT_EQ(earlier[2], 0x77770000 | (contents.palette[2] & 0xFFFF));
    EXPECT_EQ(earlier[3], 0x77777777u);
    EXPECT_EQ(readShownPalette(archive, 0x00332211)[0], 0x00112233u);
}

}  // namespace
}  // namespace vork
