// The PNG encoder read back with libpng: the canvas corner and every palette
// entry, index 0 transparent on request, for flat and noisy pictures of every
// size.

#include "archive/picture.h"
#include "codecs/png/png_encoder.h"
#include "tests/support/decoded_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>

namespace vork {
namespace {

using testing::decodePng;
using testing::IndexedPng;
using testing::Rgb;

// Pictures made in memory, from the smallest to the whole canvas, of noise
// that does not compress and of flat runs that compress to almost nothing.
struct EncoderCase {
    const char* name;
    std::int32_t maxX, maxY;
    bool noise;
};

// This one may stay in the unnamed namespace, because EncoderCase is declared there too and the
// lookup starts from the type's namespace.
void PrintTo(const EncoderCase& shape, std::ostream* out) { *out << shape.name; }

class PngEncoderTest : public ::testing::TestWithParam<EncoderCase> {};

Picture pictureFor(const EncoderCase& shape) {
    Picture picture;
    // The whole canvas is filled, also beyond the bounds, so an encoder that took pixels from
    // outside the corner would write values that do not match.
    picture.canvas.resize(kCanvasSide * kCanvasSide);
    picture.bounds = {shape.maxX, shape.maxY};
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < picture.canvas.size(); ++i) {
        // A linear congruential generator, wrapping at 32 bits. The noise is taken from its top
        // byte because the low bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        // The flat picture is made of runs of 700 equal bytes: places 0 to 699 hold 0, then 1
        // begins. The value wraps after 255.
        picture.canvas[i] = static_cast<std::uint8_t>(shape.noise ? state >> 24 : i / 700);
    }
    return picture;
}

TEST_P(PngEncoderTest, LibpngReadsBackTheCanvasCornerAndEveryPaletteEntry) {
    const Picture picture = pictureFor(GetParam());
    ColorTable palette{};
    // The top byte is set to show that it does not reach the file. Entry 1 is 0xAB010307 and must
    // come back as 1, 3, 7.
    for (std::uint32_t i = 0; i < palette.size(); ++i) palette[i] = 0xAB000000 | i * 0x010307;
    for (const bool transparent : {false, true}) {
        const IndexedPng png = decodePng(encodePng(picture, palette, transparent));
        ASSERT_EQ(png.width, picture.width());
        ASSERT_EQ(png.height, picture.height());
        for (int row = 0; row < png.height; ++row) {
            // Rows lie kCanvasSide apart in the canvas but are packed at the picture's width in
            // the decoded image, so they are compared one by one.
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
        // A single alpha byte of 0 makes index 0 transparent and leaves the other entries opaque
        // by PNG's rule. Without the request there must be no transparency data.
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
