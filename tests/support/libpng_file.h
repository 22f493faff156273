#pragma once
// PNG files written by libpng in any of its forms, to feed what reads them.

#include <cstdint>
#include <string>
#include <vector>

namespace vork::testing {

// A PNG written by libpng: samples hold one byte per channel of each pixel
// (a palette index, or gray, RGB, with alpha where the type has it), top row
// first, packed by libpng to bitDepth; palette is PLTE's RGB triples, alphas
// tRNS's bytes (palette pictures). Every row filter is tried.
struct PngForm {
    int colorType = 3;  // PNG_COLOR_TYPE_PALETTE
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> palette;  // RGB triples
    std::vector<std::uint8_t> alphas;
};
void writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& samples, const PngForm& form);

}  // namespace vork::testing
