// PNG output read back with libpng: the BMP's pixels and palette, index 0
// transparent on request.

#include "decoded_image.h"
#include "export_image.h"
#include "extract_fixtures.h"
#include "file_name.h"
#include "png/png_encoder.h"
#include "save_name.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>

namespace vork {
namespace {

using testing::decodeBmp;
using testing::decodePng;
using testing::Image;
using testing::IndexedPng;
using testing::Rgb;
using testing::ScratchDir;

// Exports the archive into a new subdirectory and returns its path. Each run gets a directory of
// its own, so that listing it yields the pictures of that run alone.
std::string exportAs(const ScratchDir& dir, const std::string& archive, PictureFormat format,
                     const std::string& subdirectory, bool transparent = false) {
    ExportOptions options;
    options.archives = {archive};
    options.outputDirectory = dir.path(subdirectory);
    options.format = format;
    options.transparent = transparent;
    std::filesystem::create_directory(options.outputDirectory);
    // EXPECT, since ASSERT returns without a value and so cannot stand in a function that returns
    // a string.
    EXPECT_EQ(testing::exportInProcess(options), 0);
    return options.outputDirectory;
}

std::string pngName(const std::string& bmpName) { return removeExtension(bmpName) + ".png"; }

class PngOutputTest : public ::testing::TestWithParam<testing::TestArchive> {};

// Exports one archive three times and takes the BMPs as the truth: asking for transparency may
// change the alpha list alone, not a pixel or a palette entry.
TEST_P(PngOutputTest, PixelsAndPaletteEqualTheBmpsAndIndexZeroIsTransparentOnlyOnRequest) {
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", GetParam().bytes);
    const auto bmps = testing::filesIn(exportAs(dir, archive, PictureFormat::Bmp, "bmp"));
    const auto pngs = testing::filesIn(exportAs(dir, archive, PictureFormat::Png, "png"));
    const auto transparentPngs =
        testing::filesIn(exportAs(dir, archive, PictureFormat::Png, "transparent", true));
    // Equal counts, and the lookup of each BMP's name below, leave no room for a missing or extra
    // PNG.
    ASSERT_EQ(pngs.size(), bmps.size());
    ASSERT_EQ(transparentPngs.size(), bmps.size());

    for (const auto& [name, bmp] : bmps) {
        SCOPED_TRACE(name);
        const Image expected = decodeBmp(bmp);
        for (const bool transparent : {false, true}) {
            const IndexedPng png =
                decodePng((transparent ? transparentPngs : pngs).at(pngName(name)));
            EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_PALETTE);
            EXPECT_EQ(png.bitDepth, 8);
            EXPECT_EQ(png.width, expected.width);
            EXPECT_EQ(png.height, expected.height);
            EXPECT_EQ(png.palette, expected.palette);
            EXPECT_EQ(png.pixels, expected.pixels);
            // The alpha list of an indexed PNG may be shorter than its palette, and entries past
            // its end are opaque, so a single 0 makes index 0 alone transparent.
            EXPECT_EQ(png.transparency,
                      transparent ? std::vector<std::uint8_t>{0} : std::vector<std::uint8_t>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, PngOutputTest,
                         ::testing::Values(testing::demoArchive(), testing::truncatedArchive(),
                                           testing::hostileArchive()),
                         [](const auto& info) { return info.param.name; });

// Pictures made in memory, from the smallest to the whole canvas, of noise
// that does not compress and of flat runs that compress to almost nothing.
struct EncoderCase {
    const char* name;
    std::int32_t maxX, maxY;
    bool noise;
};

// GoogleTest finds this by its name and prints the case with it; otherwise it would dump the bytes
// of the struct.
void PrintTo(const EncoderCase& shape, std::ostream* out) { *out << shape.name; }

class PngEncoderTest : public ::testing::TestWithParam<EncoderCase> {};

Picture pictureFor(const EncoderCase& shape) {
    Picture picture;
    picture.canvas.resize(kCanvasSide * kCanvasSide);
    picture.bounds = {shape.maxX, shape.maxY};
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < picture.canvas.size(); ++i) {
        // The seed is fixed, so each run gets the same noise; the product wraps at 32 bits. The
        // low byte would repeat every 256 steps, hence the top one is used below.
        state = state * 1664525u + 1013904223u;
        // Flat pictures hold runs of 700 equal bytes: pixels 0 to 699 are 0, the next 700 are 1,
        // and after 255 the value starts again at 0.
        picture.canvas[i] = static_cast<std::uint8_t>(shape.noise ? state >> 24 : i / 700);
    }
    return picture;
}

TEST_P(PngEncoderTest, LibpngReadsBackTheCanvasCornerAndEveryPaletteEntry) {
    const Picture picture = pictureFor(GetParam());
    ColorTable palette{};
    // Gives each entry its own red, green and blue: entry 2 is 0xAB02060E, read back as 02, 06,
    // 0E. The top byte is no colour, and the encoder must not let 0xAB into the output.
    for (std::uint32_t i = 0; i < palette.size(); ++i) palette[i] = 0xAB000000 | i * 0x010307;
    for (const bool transparent : {false, true}) {
        const IndexedPng png = decodePng(encodePng(picture, palette, transparent));
        ASSERT_EQ(png.width, picture.width());
        ASSERT_EQ(png.height, picture.height());
        for (int row = 0; row < png.height; ++row) {
            // The canvas keeps kCanvasSide bytes for each row however narrow the picture, while
            // the decoded rows follow each other at png.width, so the two are compared a row at a
            // time.
            const auto start = picture.canvas.begin() + row * kCanvasSide;
            ASSERT_TRUE(std::equal(start, start + png.width, png.pixels.begin() + row * png.width))
                << "row " << row;
        }
        ASSERT_EQ(png.palette.size(), 256u);
        for (std::size_t i = 0; i < palette.size(); ++i) {
            EXPECT_EQ(png.palette[i], (Rgb{static_cast<std::uint8_t>(palette[i] >> 16),
                                           static_cast<std::uint8_t>(palette[i] >> 8),
                                           static_cast<std::uint8_t>(palette[i])}));
        }
        EXPECT_EQ(png.transparency,
                  transparent ? std::vector<std::uint8_t>{0} : std::vector<std::uint8_t>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngEncoderTest,
                         ::testing::Values(EncoderCase{"OneTileFlat", 0, 0, false},
                                           EncoderCase{"OneTileNoise", 0, 0, true},
                                           EncoderCase{"OddWidthNoise", 126, 14, true},
                                           EncoderCase{"WholeCanvasFlat", 495, 495, false},
                                           EncoderCase{"WholeCanvasNoise", 495, 495, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vork
