#include "app/extract/sheet/sheet_picture.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

TEST(SheetPicture, AReducedTransparentPictureKeepsItsColoursAtItsEdges) {
    Picture picture;  // 17 x 17: the left 8 columns index 0, the rest index 5
    picture.canvas.resize(kCanvasSide * kCanvasSide);
    for (int row = 0; row < 17; ++row) {
        for (int column = 8; column < 17; ++column) picture.canvas[row * kCanvasSide + column] = 5;
    }
    ColorTable palette{};
    palette[0] = 0xFFFFFF;
    palette[5] = 0x108040;
    const RgbaCanvas fitted = fitPicture(picture, palette, 1, true);
    ASSERT_EQ(fitted.width, 1);
    // 9 of 17 columns opaque; the colour is index 5's, give or take the
    // rounding of the colour weighted by its opacity.
    EXPECT_EQ(fitted.pixels[3], 135);
    EXPECT_NEAR(fitted.pixels[0], 0x10, 1);
    EXPECT_NEAR(fitted.pixels[1], 0x80, 1);
    EXPECT_NEAR(fitted.pixels[2], 0x40, 1);
    const RgbaCanvas opaque = fitPicture(picture, palette, 1, false);
    EXPECT_EQ(opaque.pixels[3], 255);
    EXPECT_GT(opaque.pixels[0], 0x70);  // the white of index 0 mixed in
}

}  // namespace
}  // namespace vork
