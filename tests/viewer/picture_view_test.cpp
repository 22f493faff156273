// The picture view: what it keeps of the file it loaded, and how it draws it
// at its own size and stretched.

#include "viewer/picture_view.h"

#include "archive/file_stream.h"
#include "tests/support/archive_fixtures.h"

#include <QBuffer>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vork::testing {
namespace {

// A small picture whose every pixel differs from its neighbours.
QImage patternPicture(int width, int height) {
    // The format matches that of screen(), so images can be compared directly. The steps differ by
    // direction: (1, 0) is (7, 0, 1) and (0, 1) is (0, 5, 1), so swapped axes or a shift would
    // show.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    }
    return image;
}

std::vector<std::uint8_t> bmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return {bytes.begin(), bytes.end()};
}

class PictureViewTest : public ::testing::Test {
public:
    PictureViewTest() {
        // A distinctive background, which the tests look for outside the picture. The 64 x 48 size
        // below is the basis of their coordinates.
        view.setPalette(QPalette(QColor(10, 20, 30)));
        view.resize(64, 48);
        view.show();
    }

    QImage screen() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    ScratchDir scratch;
    PictureView view;
};

TEST_F(PictureViewTest, KeepsTheLoadedBytesAndTellsNothingLoadedFromAnEmptyFile) {
    EXPECT_FALSE(view.loadedFile().has_value());
    // An empty file counts as loaded: the bytes are present but empty, and the picture is null.
    // Before any load there are no bytes at all.
    view.loadFromFile(scratch.write("empty.bmp", {}));
    ASSERT_TRUE(view.loadedFile().has_value());
    EXPECT_TRUE(view.loadedFile()->empty());
    EXPECT_TRUE(view.picture().isNull());

    const std::vector<std::uint8_t> bytes = bmpBytes(patternPicture(5, 3));
    view.loadFromFile(scratch.write("p.bmp", bytes));
    EXPECT_EQ(*view.loadedFile(), bytes);
}

TEST_F(PictureViewTest, FileThatCannotBeLoadedLeavesThePreviousPicture) {
    const std::vector<std::uint8_t> bytes = bmpBytes(patternPicture(5, 3));
    view.loadFromFile(scratch.write("p.bmp", bytes));
    // Has the BMP signature but ends within the header, so it can be read but not decoded.
    const std::string damaged = scratch.write("damaged.bmp", {'B', 'M', 1, 2, 3});
    EXPECT_THROW(view.loadFromFile(damaged), std::runtime_error);
    EXPECT_THROW(view.loadFromFile(scratch.path("missing.bmp")), StreamError);
    // This file loaded a moment ago, so the error comes from the lock alone. The checks below use
    // the view's own copy.
    const ForeignLock holder(scratch.path("p.bmp"));
    EXPECT_THROW(view.loadFromFile(scratch.path("p.bmp")), StreamError);
    EXPECT_EQ(*view.loadedFile(), bytes);
    EXPECT_EQ(view.picture().size(), QSize(5, 3));
}

TEST_F(PictureViewTest, NormalDrawsFromTheTopLeftOnTheBackground) {
    const QImage small = patternPicture(5, 3);
    view.loadFromFile(scratch.write("small.bmp", bmpBytes(small)));
    const QImage shown = screen();
    EXPECT_EQ(shown.copy(0, 0, 5, 3), small);
    // The picture covers columns 0 to 4 and rows 0 to 2, so these are the first pixels beside and
    // below it.
    EXPECT_EQ(shown.pixel(5, 0), qRgb(10, 20, 30));
    EXPECT_EQ(shown.pixel(0, 3), qRgb(10, 20, 30));
    EXPECT_EQ(shown.pixel(63, 47), qRgb(10, 20, 30));

    const QImage large = patternPicture(100, 70);
    view.loadFromFile(scratch.write("large.bmp", bmpBytes(large)));
    // A picture larger than the view is cut off at the right and bottom, not shrunk.
    EXPECT_EQ(screen(), large.copy(0, 0, 64, 48));
}

// 32 x 16 onto 64 x 48: every picture pixel becomes a 2 x 3 block, without
// blending.
TEST_F(PictureViewTest, StretchFillsTheViewWithNearestNeighbour) {
    const QImage picture = patternPicture(32, 16);
    view.loadFromFile(scratch.write("p.bmp", bmpBytes(picture)));
    view.setStretch(true);
    // By default scaled() ignores the aspect ratio and does not smooth, which gives the expected
    // nearest-neighbour image.
    EXPECT_EQ(screen(), picture.scaled(64, 48));
    const QImage shown = screen();
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 15}, {17, 4}, {3, 11}}) {
        // Checks opposite corners of the block: picture pixel (17, 4) fills (34, 12) to (35, 14).
        EXPECT_EQ(shown.pixel(2 * x, 3 * y), picture.pixel(x, y));
        EXPECT_EQ(shown.pixel(2 * x + 1, 3 * y + 2), picture.pixel(x, y));
    }
    view.setStretch(false);
    // Lies outside the 32 x 16 picture at its own size, but would show picture pixel (20, 10) if
    // still stretched.
    EXPECT_EQ(screen().pixel(40, 30), qRgb(10, 20, 30));
}

}  // namespace
}  // namespace vork::testing
