#pragma once
// A picture in 8-bit red, green, blue and straight alpha: what a contact
// sheet is drawn on.

#include "codecs/image/rgba.h"

#include <cstdint>
#include <vector>

namespace vork {

struct RgbaCanvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row by row, top row first, R G B A each

    RgbaCanvas() = default;
    RgbaCanvas(int w, int h, Rgba fill) : width(w), height(h) {
        pixels.reserve(static_cast<std::size_t>(w) * h * 4);
        for (long i = 0; i < static_cast<long>(w) * h; ++i) {
            pixels.insert(pixels.end(), {fill.red, fill.green, fill.blue, fill.alpha});
        }
    }

    std::uint8_t* at(int column, int row) {
        return pixels.data() + (static_cast<std::size_t>(row) * width + column) * 4;
    }
    const std::uint8_t* at(int column, int row) const {
        return pixels.data() + (static_cast<std::size_t>(row) * width + column) * 4;
    }
};

}  // namespace vork
