/*
 * Puts each row of the picture format table through the same checks, then compares two ways of
 * making a BMP. The parameterised tests take a row as their value, so a row added to the table is
 * tested with no change here. renderFile fills a RenderingBuffers, and looksLike, read and
 * isComplete then judge the bytes left in its file member. What was read is compared with
 * renderPicture, which gives indices and colours without a file format in between.
 */
#include "archive/bmp_encoder.h"
#include "archive/rendered_picture.h"
#include "codecs/picture_formats.h"
#include "codecs/png/png_encoder.h"
#include "tests/codecs/format_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vork {
namespace {

using testing::formatArchive;
using testing::FormatArchive;

}  // namespace

// Stands outside the unnamed namespace because googletest finds it by argument-dependent lookup in
// the row type's own namespace, which does not look into an unnamed namespace nested there.
void PrintTo(const PictureFormatRow& row, std::ostream* out) { *out << row.name; }

namespace {

class PictureFormatTest : public ::testing::TestWithParam<PictureFormatRow> {};

TEST_P(PictureFormatTest, NamesItsFilesAndIsFoundByName) {
    const PictureFormatRow& row = GetParam();
    EXPECT_EQ(row.extension, std::string(".").append(row.name));
    EXPECT_EQ(pictureFormatNamed(row.name), row.format);
    EXPECT_EQ(pictureFormatWithExtension(row.extension), row.format);
    EXPECT_EQ(row.mimeType, std::string("image/").append(row.name));
    // The archive's extension is dropped, its folder kept, and the number padded to four digits,
    // so 12 becomes 0012.
    EXPECT_EQ(row.fileName("D/chara.chr", 12), std::string("D/chara_0012").append(row.extension));
    // Comparing addresses shows that the lookup returns the table's own row and that the rows
    // stand in the order of the enumerators, since the enumerator's value serves as the index.
    EXPECT_EQ(&pictureFormatRow(row.format), &pictureFormatRows()[static_cast<int>(row.format)]);
}

// Each file the row writes, whichever compressor its data went through, is
// one it recognises, reads back as the picture's indices and colours, and
// counts as complete until its last byte is cut.
TEST_P(PictureFormatTest, ReadsBackWhatItWrites) {
    const PictureFormatRow& row = GetParam();
    const FormatArchive archive = formatArchive();
    const MemorySource source(archive.bytes);
    const std::pair<std::uint32_t, ZlibCompressor> pictures[] = {
        {archive.small, compressPictureData},
        {archive.large, compressPictureData},
        {archive.small, testing::storedZlibStream}};
    for (const auto& [number, compress] : pictures) {
        SCOPED_TRACE(number);
        RenderingBuffers rendering;
        row.renderFile(rendering, source, number, {}, {}, compress);
        const RenderedPicture expected = renderPicture(source, number, std::nullopt);

        EXPECT_TRUE(row.looksLike(rendering.file));
        const SourceImage image = row.read(rendering.file);
        // The sizes must agree before the loops below, which use them to index the pixels.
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
        // One entry well inside the table stands for the rest. Red is in bits 16 to 23, green in 8
        // to 15 and blue in 0 to 7, so 0x00123456 would read back as 0x12, 0x34, 0x56 with alpha
        // 255.
        const PaletteEntry entry = expected.palette[200];
        EXPECT_EQ(image.palette[200], (Rgba{static_cast<std::uint8_t>(entry >> 16),
                                            static_cast<std::uint8_t>(entry >> 8),
                                            static_cast<std::uint8_t>(entry), 255}));

        EXPECT_TRUE(row.isComplete(MemorySource(rendering.file)));
        // The span views the rendered file without copying it, so the buffer must stay unchanged
        // while the span is in use.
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
        other.renderFile(rendering, source, archive.small, {}, {}, compressPictureData);
        EXPECT_FALSE(row.looksLike(rendering.file)) << other.name;
        EXPECT_FALSE(row.isComplete(MemorySource(rendering.file))) << other.name;
    }
}

TEST(PictureFormats, NoFormatOwnsOtherExtensions) {
    // An extension has to match whole and with its dot: "bmp" lacks the dot, and ".bmp.chr" merely
    // begins with a known one.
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
        // The buffers are carried from picture to picture, but the palette is emptied, so a file
        // cannot owe its colours to the round before. The small picture after the large one would
        // show bytes left over from it.
        rendering.rendered.palette = {};
        pictureFormatRow(PictureFormat::Bmp)
            .renderFile(rendering, source, number, {background}, {}, compressPictureData);
        const RenderedPicture rendered = renderPicture(source, number, background);
        EXPECT_EQ(rendering.file, encodeBmp(rendered.picture, rendered.palette));
    }
}

}  // namespace
}  // namespace vork
