#pragma once
// One pixel in 8-bit red, green, blue and straight alpha.

#include <cstdint>

namespace vork {

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
    bool operator==(const Rgba&) const = default;
};

}  // namespace vork
