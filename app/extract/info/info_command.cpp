/*
 * Declares the info subcommand, its arguments and its help text on the given parser; parsing fills
 * command.options, and running the report is left to the caller.
 */
#include "app/extract/info/info_command.h"

#include "app/extract/cli/command_notes.h"

#include <CLI/CLI.hpp>

namespace vork {

CLI::App* addInfoCommand(CLI::App& app, InfoCommand& command) {
    // The parser keeps references to these fields and writes to them while parsing, so command
    // must outlive the parse.
    InfoOptions& options = command.options;
    CLI::App* info = app.add_subcommand("info", "Tile count, picture count, sizes and damage");
    info->add_option("ARCHIVE", options.archives, "Character archives (.chr)")
        ->required()
        ->type_name("FILE.chr");
    info->add_flag("--json", options.json, "Print JSON, one value per archive");
    info->footer(formatCommandNotes(
        {{{0, "done, also for archives with damaged pictures or none (named in a warning)"},
          {1, "an archive cannot be opened; the others are still reported"},
          usageErrorNote()},
         {"vork74-extract info chara.chr",
          "vork74-extract info *.chr --json | jq -s 'map(.picture_count) | add'"}}));
    return info;
}

}  // namespace vork
