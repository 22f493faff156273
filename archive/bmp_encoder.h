#pragma once
// 8-bit, 256-colour, uncompressed BMP encoding of an assembled picture.

#include "archive/archive_format.h"
#include "archive/color.h"
#include "archive/picture.h"

#include <cstdint>
#include <vector>

namespace vork {

inline constexpr std::uint32_t kBmpPixelDataOffset = 14 + 40 + chr::kPaletteSize;  // 1078
inline constexpr std::uint32_t kBmpPixelsPerMetre = 2834;                          // 72 dpi

// The picture's width() x height() corner of the canvas with palette as the
// colour table; rows bottom-up, each padded with zero bytes to 4 bytes.
std::vector<std::uint8_t> encodeBmp(const Picture& picture, const ColorTable& palette);

// The same into out, replacing what it held: a buffer kept between pictures
// costs no allocation once it has grown to the largest.
void encodeBmpInto(std::vector<std::uint8_t>& out, const Picture& picture,
                   const ColorTable& palette);

// The file of the picture that run's tiles make, the same bytes as
// assembling them on the canvas and encoding that, into out. The tiles go
// straight into the file's rows: no canvas to clear and copy out of.
void encodeBmpInto(std::vector<std::uint8_t>& out, const TileRun& run, const ColorTable& palette);

}  // namespace vork
