#pragma once
// Test pictures decoded independently of the codecs: PNG through libpng,
// BMP by its fixed layout, so that both formats can be compared.

#include <cstdint>
#include <string>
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

// A PNG read back through libpng as 8-bit channels, row by row, top row
// first.
struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Reads path with withAlpha choosing R G B A or R G B per pixel. A file
// libpng refuses fails the test and gives an empty picture.
DecodedPng readPngBack(const std::string& path, bool withAlpha);

// An 8-bit BMP as the exporter writes it.
Image decodeBmp(const std::vector<std::uint8_t>& bytes);

}  // namespace vork::testing
