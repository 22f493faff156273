/*
 * Turns one indexed picture into an RGBA canvas scaled to a cell's square. The opaque path scales
 * the palette colours once and copies them over. The transparent path scales two images of the
 * same picture, one of colours and one of opacity, and divides the first by the second.
 */
#include "app/extract/sheet/sheet_picture.h"

#include "codecs/image/rgb_image.h"

#include <algorithm>

namespace vork {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

RgbaCanvas opaque(const RgbImage& image) {
    RgbaCanvas canvas(image.width, image.height, {});
    // RGB advances by 3 bytes and RGBA by 4; the alpha bytes keep the value the canvas was built
    // with.
    for (std::size_t i = 0, j = 0; i < image.pixels.size(); i += 3, j += 4) {
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(i), 3,
                    canvas.pixels.begin() + static_cast<std::ptrdiff_t>(j));
    }
    return canvas;
}

// color holds colours multiplied by their opacity, which alpha holds in
// every channel.
RgbaCanvas dividedByOpacity(const RgbImage& color, const RgbImage& alpha) {
    RgbaCanvas canvas(color.width, color.height, {});
    for (std::size_t i = 0, j = 0; i < color.pixels.size(); i += 3, j += 4) {
        const unsigned opacity = alpha.pixels[i];
        // Opacity 0 skips the division, leaving the colour bytes as constructed.
        for (int c = 0; c < 3 && opacity != 0; ++c) {
            // Adding half the divisor rounds to nearest: 100 at opacity 128 gives 25564 / 128 =
            // 199. The two images are rounded separately, so 101 at opacity 100 gives 258, which
            // the next line caps at 255.
            const unsigned value = (color.pixels[i + c] * 255u + opacity / 2) / opacity;
            canvas.pixels[j + c] = static_cast<std::uint8_t>(std::min(value, 255u));
        }
        canvas.pixels[j + 3] = static_cast<std::uint8_t>(opacity);
    }
    return canvas;
}

}  // namespace

RgbaCanvas fitPicture(const Picture& picture, const ColorTable& palette, int side,
                      bool transparentBackground) {
    if (!transparentBackground) return opaque(scaleToFit(toRgbImage(picture, palette), side));
    ColorTable premultiplied = palette;
    // Black adds nothing to a mean, so index 0 leaves the colour sums untouched.
    premultiplied[0] = 0;
    ColorTable opacity;
    // White for every other index makes each scaled pixel 255 times the share of it that is not
    // index 0.
    opacity.fill(kWhite);
    opacity[0] = 0;
    return dividedByOpacity(scaleToFit(toRgbImage(picture, premultiplied), side),
                            scaleToFit(toRgbImage(picture, opacity), side));
}

}  // namespace vork
