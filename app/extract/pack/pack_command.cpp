/*
 * Defines the pack subcommand and binds its options straight to the fields of command.options, so
 * parsing fills that struct. The PICTURE arguments take a detour: they are gathered as plain
 * strings, each checked while it is parsed, and turned into the sorted picture list by the
 * callback once parsing is over. Bad arguments found at either point are thrown as UsageError. No
 * archive is built here.
 */
#include "app/extract/pack/pack_command.h"

#include "app/extract/cli/command_notes.h"
#include "app/extract/cli/option_values.h"
#include "app/extract/cli/usage_error.h"
#include "codecs/picture_formats.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace vork {

// The options and the callback hold references into command, so it must outlive every parse of
// app. The returned subcommand belongs to app.
CLI::App* addPackCommand(CLI::App& app, PackCommand& command) {
    CLI::App* pack = app.add_subcommand(
        "pack", "Build a new archive from edited pictures, or a base archive with some replaced");
    PackOptions& options = command.options;
    // The parser writes into this list after the function has returned, so a local vector would
    // dangle. The callback's copy of the pointer keeps it alive.
    auto arguments = std::make_shared<std::vector<std::string>>();
    pack->add_option("PICTURE", *arguments,
                     joinedPictureFormats(&PictureFormatRow::indexedName) +
                         " files named NAME_0012.bmp as the export names them, NUMBER=FILE, or a "
                         "folder standing for the pictures in it so named")
        ->required()
        ->check([](const std::string& argument) {
            // CLI11 takes an empty string as success and turns a returned text into its own
            // validation error. Throwing here gives UsageError instead, the type the callback
            // throws too.
            if (std::string problem = checkPackInput(argument); !problem.empty()) {
                throw UsageError(problem);
            }
            return std::string();
        })
        ->type_name("FILE");
    pack->add_option("--base", options.base,
                     "The archive whose pictures these replace; it is never written (default: a "
                     "new archive of these pictures alone, numbered from 0)")
        ->type_name("FILE.chr");
    pack->add_option("--palette", options.palette,
                     "The new archive's palette: a GIMP, JASC-PAL or ACT palette file or another "
                     ".chr archive (default: the base's, else the pictures' own)")
        ->type_name("FILE");
    pack->add_flag("--remap", options.remap,
                   "Also take truecolour pictures and other palettes: each colour becomes the "
                   "lowest palette index showing it, a fully transparent pixel index 0");
    pack->add_flag("--append", options.append,
                   "Give every picture new tiles after the base's, even one that shows what "
                   "the base shows, and leave the base's tiles as they are (default: an unchanged "
                   "picture keeps its record, an edit goes into its record's own tiles where "
                   "they can take it)");
    pack->add_flag("--dry-run", options.dryRun,
                   "Say what would change for each picture and the new archive's size; write "
                   "nothing");
    pack->add_flag("--json", options.json,
                   "Report each picture number as unchanged, rewritten in place, appended or "
                   "added, as JSON");
    // Required with --dry-run as well: the checks on the output still run then, and the summary
    // names it.
    pack->add_option("-o,--output", options.output,
                     "The new archive, - for standard output (never a terminal)")
        ->required()
        ->check(checkStandardOutputOffTerminal)
        ->type_name("FILE");
    pack->add_flag("--force", options.force,
                   "Replace an existing output (never the base, the palette or a picture)");
    addJobsOption(*pack, options.jobs, "Pictures read in parallel (default: the machine's cores)");
    pack->add_flag("-q,--quiet", options.quiet, "No summary line");
    // Exit code 1 is what runPack returns for every exception it catches, so a new kind of failure
    // there belongs in this text too.
    pack->footer(formatCommandNotes(
        {{{0, "done"},
          {1,
           "a file cannot be read or written, a picture or a number is refused, or the output "
           "is a file pack reads, exists without --force or is no regular file"},
          usageErrorNote(),
          interruptedNote()},
         {"vork74-extract pack --base game.chr edited/game_0012.bmp edited/game_0013.png -o "
          "game-new.chr",
          "vork74-extract pack --base game.chr edited --dry-run -o game-new.chr",
          "vork74-extract pack --palette colours.gpl pictures/*.png -o fresh.chr",
          "vork74-extract pack --base game.chr edited -o - | gzip > game-new.chr.gz"}}));
    // Runs after the arguments have been gathered. Folders are listed here, and a folder that
    // cannot be read therefore ends as a usage error, not as exit code 1.
    pack->callback([&options, arguments] {
        try {
            options.pictures = sortedPackInputs(*arguments);
        } catch (const std::exception& error) {
            throw UsageError(error.what());
        }
    });
    return pack;
}

}  // namespace vork
