/*
 * Renders one single-tile archive under three background colors and checks the first two palette
 * entries of the encoded BMP.
 */
#include "archive_fixtures.h"
#include "bmp_encoder.h"
#include "little_endian.h"
#include "rendered_picture.h"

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
        std::uint32_t color;  // TColor
        std::array<std::uint8_t, 4> entry;
    };
    // TColor keeps red in its low byte while a BMP entry starts with blue, so 0xFF123456 is
    // expected as 12 34 56 and its top byte as 0.
    for (const Case c :
         {Case{0x0000FF00, {0x00, 0xFF, 0x00, 0x00}}, Case{0x000000FF, {0x00, 0x00, 0xFF, 0x00}},
          Case{0xFF123456, {0x12, 0x34, 0x56, 0x00}}}) {
        const RenderedPicture rendered = renderPicture(MemorySource(archive), 0, c.color);
        const auto bmp = encodeBmp(rendered.picture, rendered.palette);
        EXPECT_TRUE(std::equal(c.entry.begin(), c.entry.end(), bmp.begin() + 54)) << c.color;
        // Entry 1 must pass through with its fourth byte intact, 0xA001FE01 here.
        EXPECT_EQ(readU32Le(bmp.data() + 58), contents.palette[1]);
    }
}

}  // namespace
}  // namespace vork
