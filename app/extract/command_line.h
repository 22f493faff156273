#pragma once
// The command line of vork74-extract: which command, with which options.

#include "options.h"
#include "palette_command.h"
#include "sheet_command.h"
#include "thumbnail_command.h"

#include <iosfwd>
#include <variant>

namespace vork {

struct ExportCommand {
    ExportOptions options;
};

struct InfoCommand {
    InfoOptions options;
};

// The exit status when parsing ends the program: 0 after --help (usage on
// out) or --version, 2 for a usage error (the error and the usage on err).
using ExitStatus = int;

using ParsedCommand = std::variant<ExportCommand, InfoCommand, ThumbnailCommand, PaletteCommand,
                                   SheetCommand, ExitStatus>;

// stderrIsTerminal decides whether export shows a progress line (unless
// --quiet).
ParsedCommand parseCommandLine(int argc, const char* const* argv, bool stderrIsTerminal,
                               std::ostream& out, std::ostream& err);

}  // namespace vork
