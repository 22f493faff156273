#pragma once
// vork74-extract palette: an archive's 256 colours as an ACT, GIMP or
// JASC-PAL file.

#include "archive/color.h"
#include "codecs/palette_files/palette_file.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace vork {

struct PaletteOptions {
    std::string archive;
    std::string output;  // "-": standard output; with its format settled by parsing
    PaletteFormat format = PaletteFormat::Gpl;
    std::optional<TColor> background;  // for entry 0
};

struct PaletteCommand {
    PaletteOptions options;
};

// Adds "palette ARCHIVE [-o FILE] [--format F] [--background RRGGBB]" to app.
// Once parsed, command holds the file (default: the archive's name with
// .gpl) and its format (--format, else FILE's extension; a FILE whose
// extension names no format, and "-" for standard output, need --format).
CLI::App* addPaletteCommand(CLI::App& app, PaletteCommand& command);

// Writes the palette as it stands in the archive, entry 0 replaced by the
// background when given, put in place atomically. A palette cut short by the
// end of the file is written as far as it goes and zeros after it, with a
// warning on err. Returns 0, or 1 with one message on err naming the file
// that cannot be opened or written, or the output when it is the archive
// itself (nothing is written). Temporary files a killed run left for the
// output are removed first (removeAbandonedTemporariesOf).
int runPalette(const PaletteOptions& options, std::ostream& err);

}  // namespace vork
