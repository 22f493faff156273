/*
 * Defines the diff command: two required archives, two flags, and the notes its help ends with.
 * The parser writes straight into the caller's DiffOptions, which must therefore stay in place
 * until parsing is done.
 */
#include "app/extract/diff/diff_command.h"

#include "app/extract/cli/command_notes.h"

#include <CLI/CLI.hpp>

namespace vork {

CLI::App* addDiffCommand(CLI::App& app, DiffCommand& command) {
    CLI::App* diff = app.add_subcommand(
        "diff",
        "What two archives show differently: picture counts, palette colours and each "
        "picture that differs in size, pixels or colours (exit status 0 same, 1 differ, "
        "2 trouble)");
    DiffOptions& options = command.options;
    // No leading dash makes A and B positional, so the first path given fills first and the next
    // fills second.
    diff->add_option("A", options.first, "The first archive (.chr)")
        ->required()
        ->type_name("FILE.chr");
    diff->add_option("B", options.second, "The second archive (.chr)")
        ->required()
        ->type_name("FILE.chr");
    diff->add_flag("--hidden", options.hidden,
                   "Every marked record up to the end of the files, also past the counted run");
    diff->add_flag("--json", options.json, "Print the differences as one JSON object");
    // The statuses come from the constants runDiff returns, which keeps the help in step with the
    // program.
    diff->footer(
        formatCommandNotes({{{kArchivesSame, "the archives show the same"},
                             {kArchivesDiffer, "they differ"},
                             {kDiffTrouble, "bad options, or an archive cannot be opened"}},
                            {"vork74-extract diff game.chr game-new.chr",
                             "vork74-extract diff --hidden --json a.chr b.chr"}}));
    return diff;
}

}  // namespace vork
