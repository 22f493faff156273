#include "archive_fixtures.h"
#include "bmp_encoder.h"
#include "picture_formats.h"
#include "rendered_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace vork {
namespace {

using testing::countingTile;
using testing::distinctPalette;

// Picture 0 is read in one piece and drawn straight into the file; picture
// 1 has more tiles than one read takes and is assembled on the canvas first.
struct FormatArchive {
    std::vector<std::uint8_t> bytes;
    std::uint32_t small = 0;
    std::uint32_t large = 0;
};

FormatArchive formatArchive() {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    FormatArchive archive;
    archive.small = contents.addPicture(
        {countingTile(0, 0, 1), countingTile(16, 0, 60), countingTile(5, 23, 120)});
    std::vector<TileData> many;
    for (std::uint64_t t = 0; t <= kTilesPerRead; ++t) {
        many.push_back(countingTile(static_cast<std::uint16_t>(t * 7 % 200),
                                    static_cast<std::uint16_t>(t * 3 % 150),
                                    static_cast<std::uint8_t>(t)));
    }
    archive.large = contents.addPicture(many);
    archive.bytes = encodeArchive(contents);
    return archive;
}

}  // namespace

void PrintTo(const PictureFormatRow& row, std::ostream* out) { *out << row.name; }

namespace {

class PictureFormatTest : public ::testing::TestWithParam<PictureFormatRow> {};

TEST_P(PictureFormatTest, NamesItsFilesAndIsFoundByName) {
    const PictureFormatRow& row = GetParam();
    EXPECT_EQ(row.extension, std::string(".").append(row.name));
    EXPECT_EQ(pictureFormatNamed(row.name), row.format);
    EXPECT_EQ(pictureFormatWithExtension(row.extension), row.format);
    EXPECT_EQ(&pictureFormatRow(row.format), &pictureFormatRows()[static_cast<int>(row.format)]);
}

// Each file the row writes is one it recognises, reads back as the picture's
// indices and colours, and counts as complete until its last byte is cut.
TEST_P(PictureFormatTest, ReadsBackWhatItWrites) {
    const PictureFormatRow& row = GetParam();
    const FormatArchive archive = formatArchive();
    const MemorySource source(archive.bytes);
    for (const std::uint32_t number : {archive.small, archive.large}) {
        SCOPED_TRACE(number);
        RenderingBuffers rendering;
        row.renderFile(rendering, source, number, {}, {});
        const RenderedPicture expected = renderPicture(source, number, std::nullopt);

        EXPECT_TRUE(row.looksLike(rendering.file));
        const SourceImage image = row.read(rendering.file);
        ASSERT_EQ(image.width, expected.picture.width());
        ASSERT_EQ(image.height, expected.picture.height());
        ASSERT_TRUE(image.indexed);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                ASSERT_EQ(image.pixels[static_cast<std::size_t>(y * image.width + x)],
                          expected.picture.at(x, y))
                    << x << ", " << y;
            }
        }
        const PaletteEntry entry = expected.palette[200];
        EXPECT_EQ(image.palette[200], (Rgba{static_cast<std::uint8_t>(entry >> 16),
                                            static_cast<std::uint8_t>(entry >> 8),
                                            static_cast<std::uint8_t>(entry), 255}));

        EXPECT_TRUE(row.isComplete(MemorySource(rendering.file)));
        const std::span<const std::uint8_t> cut(rendering.file.data(), rendering.file.size() - 1);
        EXPECT_FALSE(row.isComplete(MemorySource(cut)));
    }
}

TEST_P(PictureFormatTest, RefusesAnotherFormatsFile) {
    const PictureFormatRow& row = GetParam();
    const FormatArchive archive = formatArchive();
    const MemorySource source(archive.bytes);
    for (const PictureFormatRow& other : pictureFormatRows()) {
        if (other.format == row.format) continue;
        RenderingBuffers rendering;
        other.renderFile(rendering, source, archive.small, {}, {});
        EXPECT_FALSE(row.looksLike(rendering.file)) << other.name;
        EXPECT_FALSE(row.isComplete(MemorySource(rendering.file))) << other.name;
    }
}

TEST(PictureFormats, NoFormatOwnsOtherExtensions) {
    for (const char* other : {"", ".chr", "bmp", ".bmp.chr"}) {
        EXPECT_EQ(pictureFormatWithExtension(other), std::nullopt) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, PictureFormatTest,
                         ::testing::ValuesIn(pictureFormatRows().begin(),
                                             pictureFormatRows().end()),
                         [](const auto& info) { return std::string(info.param.name); });

// The BMP written straight from the tiles and the one encoded from the
// assembled canvas are the same file, for a picture read in one piece and
// for one too large for that.
TEST(BmpFormat, TilesDrawnStraightGiveTheCanvasFile) {
    const FormatArchive archive = formatArchive();
    const MemorySource source(archive.bytes);
    const std::optional<TColor> background = 0x00123456;
    RenderingBuffers rendering;
    for (const std::uint32_t number : {archive.small, archive.large, archive.small}) {
        SCOPED_TRACE(number);
        rendering.rendered.palette = {};
        pictureFormatRow(PictureFormat::Bmp)
            .renderFile(rendering, source, number, {background}, {});
        const RenderedPicture rendered = renderPicture(source, number, background);
        EXPECT_EQ(rendering.file, encodeBmp(rendered.picture, rendered.palette));
    }
}

}  // namespace
}  // namespace vork
