// Pictures as RGB: reducing one to fit a square.

#include "codecs/image/rgb_image.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

// Red rises and blue falls along the row, so a swap of channels or of the
// two ends shows.
RgbImage rampRow(std::initializer_list<std::uint8_t> reds) {
    RgbImage image{static_cast<int>(reds.size()), 1, {}};
    for (std::uint8_t red : reds) {
        for (const int value : {int(red), 7, 255 - red})
            image.pixels.push_back(std::uint8_t(value));
    }
    return image;
}

struct FitCase {
    int width, height, side, fittedWidth, fittedHeight;
};

TEST(ScaleToFit, KeepsTheAspectRatioAndNeverEnlarges) {
    const FitCase cases[] = {
        {129, 81, 64, 64, 40},   {129, 81, 128, 128, 80}, {129, 81, 129, 129, 81},
        {129, 81, 512, 129, 81}, {81, 129, 64, 40, 64},   {512, 512, 256, 256, 256},
        {512, 17, 32, 32, 1},    {129, 81, 1, 1, 1},
    };
    for (const FitCase& c : cases) {
        RgbImage image{c.width, c.height, std::vector<std::uint8_t>(c.width * c.height * 3, 9)};
        const RgbImage fitted = scaleToFit(image, c.side);
        EXPECT_EQ(fitted.width, c.fittedWidth) << c.width << " x " << c.height << " in " << c.side;
        EXPECT_EQ(fitted.height, c.fittedHeight)
            << c.width << " x " << c.height << " in " << c.side;
        EXPECT_EQ(fitted.pixels.size(), std::size_t(fitted.width) * fitted.height * 3);
    }
}

TEST(ScaleToFit, EachPixelIsTheMeanOfTheAreaItCovers) {
    // Three pixels into two: each new one takes a whole pixel and half of the
    // middle one, so weights of 2/3 and 1/3.
    const RgbImage row = scaleToFit(rampRow({0, 90, 180}), 2);
    ASSERT_EQ(row.width, 2);
    ASSERT_EQ(row.height, 1);
    EXPECT_EQ(row.pixels, (std::vector<std::uint8_t>{30, 7, 225, 150, 7, 105}));

    RgbImage column = rampRow({0, 90, 180});
    std::swap(column.width, column.height);
    const RgbImage reduced = scaleToFit(column, 2);
    EXPECT_EQ(reduced.width, 1);
    EXPECT_EQ(reduced.pixels, row.pixels);
}

TEST(ScaleToFit, AFittingPictureKeepsItsPixels) {
    const RgbImage image = rampRow({1, 2, 3});
    EXPECT_EQ(scaleToFit(image, 3).pixels, image.pixels);
}

}  // namespace
}  // namespace vork
