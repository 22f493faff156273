#pragma once
// An archive's palette as a file that image editors read.

#include "archive_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vork {

enum class PaletteFormat {
    Act,  // Adobe colour table: 256 x red, green, blue, 768 bytes
    Gpl,  // GIMP palette: text, one "R G B name" line per colour
    Pal,  // JASC-PAL (Paint Shop Pro): text, one "R G B" line per colour
};

// "act", "gpl" or "pal"; nothing for other names.
std::optional<PaletteFormat> parsePaletteFormat(const std::string& name);

// The format that path's extension names, in any case, if any.
std::optional<PaletteFormat> paletteFormatOfPath(const std::string& path);

// The 256 palette words 0x00RRGGBB in format; name is the GIMP palette's
// name (the other formats carry none).
std::vector<std::uint8_t> encodePalette(const ColorTable& palette, PaletteFormat format,
                                        const std::string& name);

}  // namespace vork
