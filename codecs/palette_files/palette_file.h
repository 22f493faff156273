#pragma once
// An archive's palette as a file that image editors read, and read back.

#include "archive/archive_format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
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

// A palette file that cannot be read. what() is a phrase that follows the
// file's name.
class UnreadablePalette : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The colours of a GIMP or JASC-PAL palette (told by their first line) or an
// ACT colour table (768 bytes, or 772 with a colour count, which is not
// used), as palette words with the fourth byte 0; entries the file lacks are
// black. Throws UnreadablePalette for anything else, and for a palette of
// more than 256 colours.
ColorTable decodePalette(std::span<const std::uint8_t> bytes);

}  // namespace vork
