#pragma once
// The command line of vork74-extract: gathers each command's own definition,
// tells which one the arguments chose, with its options, and runs it.

#include "app/extract/diff/diff_command.h"
#include "app/extract/export/export_command.h"
#include "app/extract/info/info_command.h"
#include "app/extract/pack/pack_command.h"
#include "app/extract/palette/palette_command.h"
#include "app/extract/sheet/sheet_command.h"
#include "app/extract/thumbnail/thumbnail_command.h"

#include <iosfwd>
#include <memory>
#include <variant>

namespace CLI {
class App;
}

namespace vork {

// The exit status when parsing ends the program: 0 after --help (usage on
// out) or --version, 2 for a usage error (one line naming it, one pointing
// to --help, on err).
using ExitStatus = int;

using ParsedCommand = std::variant<ExportCommand, InfoCommand, ThumbnailCommand, PaletteCommand,
                                   SheetCommand, PackCommand, DiffCommand, ExitStatus>;

// Every command with its options, descriptions and notes: the one
// description of the command line that parsing, --help, the man page and the
// shell completions all come from.
class CommandLine {
public:
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    const CLI::App& app() const;

    // Parses argv once. progress is the progress line export draws unless
    // --quiet.
    ParsedCommand parse(int argc, const char* const* argv, ProgressLine progress, std::ostream& out,
                        std::ostream& err);

private:
    struct Targets;
    std::unique_ptr<Targets> targets_;
    std::unique_ptr<CLI::App> app_;
};

inline ParsedCommand parseCommandLine(int argc, const char* const* argv, ProgressLine progress,
                                      std::ostream& out, std::ostream& err) {
    return CommandLine().parse(argc, argv, progress, out, err);
}

// Parses argv and runs the command it names, Ctrl+C caught for the commands
// that can be stopped. Returns the program's exit status: the command's, or
// parse's when parsing ends the program.
int runCommandLine(int argc, const char* const* argv, ProgressLine progress, std::ostream& out,
                   std::ostream& err);

}  // namespace vork
