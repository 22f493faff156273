#pragma once
// One picture of an archive turned into BMP bytes, without any global state.

#include "archive_format.h"
#include "byte_source.h"
#include "picture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vork {

// TColor 0x00BBGGRR to palette word 0x00RRGGBB.
constexpr std::uint32_t colorToRgbQuad(std::uint32_t color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

struct RenderedPicture {
    ImageRecord record;
    Picture picture;
    std::optional<std::vector<std::uint8_t>> bmp;  // empty when the record holds no picture
};

// Reads the palette into palette (bytes the file lacks keep their value),
// replaces entry 0 with background when given (a TColor), assembles picture
// number and encodes it when its record carries the marker. Never throws.
// When stop asks for it the tile walk ends early and the result is
// incomplete: the caller drops it.
RenderedPicture renderPicture(const ByteSource& archive, std::uint32_t number, ColorTable& palette,
                              std::optional<std::uint32_t> background,
                              const StopRequest& stop = {});

}  // namespace vork
