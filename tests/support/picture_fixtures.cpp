/*
 * Makes pictures and palettes from the caller's random engine, so one seed repeats the same
 * sequence, and lays a picture out on the full canvas to encode it as an export does.
 */
#include "tests/support/picture_fixtures.h"

#include "archive/bmp_encoder.h"

#include <algorithm>
#include <set>

namespace vork::testing {

IndexedPicture randomPicture(std::mt19937& random, int width, int height) {
    IndexedPicture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
    std::uniform_int_distribution<int> coin(0, 3);
    // 0 to 3 blocks: no block at all gives a blank picture.
    const int blocks = coin(random);
    for (int b = 0; b < blocks; ++b) {
        const int x0 = std::uniform_int_distribution<int>(0, width - 1)(random);
        const int y0 = std::uniform_int_distribution<int>(0, height - 1)(random);
        for (int y = y0; y < std::min(height, y0 + 20); ++y) {
            for (int x = x0; x < std::min(width, x0 + 24); ++x) {
                if (coin(random) != 0)
                    picture.pixels[std::size_t(y) * width + x] = std::uint8_t(random());
            }
        }
    }
    // Cleared last, since blocks may reach the edge: at width 17 column 16 becomes 0, while at
    // full canvas width the last column is left to the row rule.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool lastColumn = x == width - 1 && width < kCanvasSide;
            const bool lastRow = y == height - 1 && height < kCanvasSide;
            if (lastColumn || lastRow) picture.pixels[std::size_t(y) * width + x] = 0;
        }
    }
    return picture;
}

std::vector<std::uint8_t> exportedBmpOf(const IndexedPicture& picture, const ColorTable& palette) {
    Picture canvas;
    canvas.canvas.resize(kCanvasSide * kCanvasSide);
    // bounds holds each side less kSmallestPictureSide, so the smallest picture has bounds 0, 0.
    canvas.bounds = {picture.width - kSmallestPictureSide, picture.height - kSmallestPictureSide};
    for (int y = 0; y < picture.height; ++y) {
        // Rows lie width apart in the picture but kCanvasSide apart on the canvas; the rest of the
        // canvas stays 0.
        std::copy_n(picture.pixels.begin() + std::ptrdiff_t(y) * picture.width, picture.width,
                    canvas.canvas.begin() + std::ptrdiff_t(y) * kCanvasSide);
    }
    return encodeBmp(canvas, palette);
}

ColorTable randomPalette(std::mt19937& random) {
    ColorTable palette{};
    std::set<std::uint32_t> used;
    for (auto& entry : palette) {
        // A colour already taken fails to insert and is drawn again.
        do {
            entry = random() & 0xFFFFFF;
        } while (!used.insert(entry).second);
    }
    return palette;
}

}  // namespace vork::testing
