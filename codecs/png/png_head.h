#pragma once
// What a PNG file says before its image data: the signature, IHDR, and for
// indexed pixels PLTE and an optional tRNS.

#include "archive/archive_format.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vork {

// Of PNG files' names.
inline constexpr std::string_view kPngExtension = ".png";

enum class PngPixels { Indexed, Rgb, Rgba };

struct PngImage {
    int width = 0;            // 1 to 2^24
    std::int64_t height = 0;  // 1 to 2^31 - 1
    PngPixels pixels = PngPixels::Rgb;
    const ColorTable* palette = nullptr;  // Indexed: all 256 entries go to PLTE
    bool transparentIndexZero = false;    // Indexed: a tRNS chunk for index 0
    int compressionLevel = 7;             // libdeflate's, 1 to 12
};

// Bytes per pixel of the image data before filtering: 1, 3 or 4.
std::size_t bytesPerPixelOf(PngPixels pixels);

// Appends the signature and the chunks before the image data. Throws
// std::invalid_argument for a size outside those above, or an indexed image
// without its palette.
void appendPngHead(std::vector<std::uint8_t>& out, const PngImage& image);

}  // namespace vork
