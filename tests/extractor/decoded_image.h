#pragma once
// Test pictures decoded independently of the exporter: PNG through libpng,
// BMP by its fixed layout, so that both formats can be compared.

#include <cstdint>
#include <vector>

namespace vork::testing {

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> pixels;  // row by row, top row first
};

struct IndexedPng : Image {
    int bitDepth = 0;
    int colorType = 0;
    std::vector<std::uint8_t> transparency;  // the tRNS entries
};

// Fails the current test (and returns what was read) when libpng refuses it.
IndexedPng decodePng(const std::vector<std::uint8_t>& bytes);

// An 8-bit BMP as the exporter writes it.
Image decodeBmp(const std::vector<std::uint8_t>& bytes);

}  // namespace vork::testing
