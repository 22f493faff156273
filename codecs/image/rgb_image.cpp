/*
 * Converts palette pictures to RGB triples and shrinks them with a box filter. scaleToFit picks
 * the new size, then reduces along each row and after that down each column, both passes taking
 * their weights from boxWeights. The values between the passes stay doubles, so rounding to bytes
 * happens only once, at the end.
 */
#include "codecs/image/rgb_image.h"

#include <algorithm>
#include <cmath>

namespace vork {
namespace {

constexpr int kChannels = 3;

// How much of source pixel `source` falls into target pixel `target` along
// one axis, as a share of the target pixel.
struct Contribution {
    int target;
    int source;
    double weight;
};

// Box filter weights for reducing from pixels to `to` pixels: source pixel i
// spans [i * to, (i + 1) * to) and target pixel t spans [t * from, (t + 1) *
// from), so overlaps are whole numbers and each target's weights sum to 1.
std::vector<Contribution> boxWeights(int from, int to) {
    // Reducing 3 pixels to 2 gives target 0 the weights 2/3 and 1/3 of sources 0 and 1, and target
    // 1 the weights 1/3 and 2/3 of sources 1 and 2. Source 1 is thus shared between both.
    std::vector<Contribution> weights;
    for (int t = 0; t < to; ++t) {
        const long begin = static_cast<long>(t) * from;
        const long end = begin + from;
        for (long i = begin / to; i * to < end; ++i) {
            const long overlap = std::min(end, (i + 1) * to) - std::max(begin, i * to);
            weights.push_back({t, static_cast<int>(i), static_cast<double>(overlap) / from});
        }
    }
    return weights;
}

std::size_t offset(int row, int column, int width) {
    return (static_cast<std::size_t>(row) * width + column) * kChannels;
}

std::vector<double> reduceRows(const RgbImage& image, int width) {
    // Starts at zero, as each target pixel is summed up from several contributions.
    std::vector<double> reduced(static_cast<std::size_t>(width) * image.height * kChannels);
    const auto weights = boxWeights(image.width, width);
    for (int row = 0; row < image.height; ++row) {
        for (const Contribution& w : weights) {
            for (int c = 0; c < kChannels; ++c) {
                reduced[offset(row, w.target, width) + c] +=
                    w.weight * image.pixels[offset(row, w.source, image.width) + c];
            }
        }
    }
    return reduced;
}

std::vector<double> reduceColumns(const std::vector<double>& rows, int width, int fromHeight,
                                  int height) {
    std::vector<double> reduced(static_cast<std::size_t>(width) * height * kChannels);
    // The rows already have their final width here, so a contribution applies to a whole row of
    // channel values at once.
    for (const Contribution& w : boxWeights(fromHeight, height)) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * kChannels; ++i) {
            reduced[offset(w.target, 0, width) + i] +=
                w.weight * rows[offset(w.source, 0, width) + i];
        }
    }
    return reduced;
}

}  // namespace

RgbImage toRgbImage(const Picture& picture, const ColorTable& palette) {
    RgbImage image{picture.width(), picture.height(), {}};
    // The offset of the row after the last one is the size of the whole image in bytes.
    image.pixels.reserve(offset(image.height, 0, image.width));
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column) {
            const Rgb rgb = rgbOfPaletteEntry(palette[picture.at(column, row)]);
            image.pixels.insert(image.pixels.end(), {rgb.red, rgb.green, rgb.blue});
        }
    }
    return image;
}

RgbImage scaleToFit(const RgbImage& image, int side) {
    if (image.width <= side && image.height <= side) return image;
    const double scale = static_cast<double>(side) / std::max(image.width, image.height);
    // The lower bound keeps a thin picture from vanishing: 600 x 2 fitted into 100 has a scale of
    // 1/6, and its height of 0.33 would round to 0.
    const auto fitted = [scale](int length) {
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, length);
    };
    RgbImage scaled{fitted(image.width), fitted(image.height), {}};
    const std::vector<double> reduced =
        reduceColumns(reduceRows(image, scaled.width), scaled.width, image.height, scaled.height);
    scaled.pixels.resize(reduced.size());
    std::transform(reduced.begin(), reduced.end(), scaled.pixels.begin(), [](double value) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    });
    return scaled;
}

}  // namespace vork
