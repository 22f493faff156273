/*
 * Declares the thumbnail subcommand to CLI11, with archive, output and size as positional
 * arguments in that order. Parsing fills the caller's ThumbnailCommand; nothing is read or drawn
 * here.
 */
#include "app/extract/thumbnail/thumbnail_command.h"

#include "app/extract/cli/command_notes.h"
#include "app/extract/cli/option_values.h"

#include <CLI/CLI.hpp>

namespace vork {

CLI::App* addThumbnailCommand(CLI::App& app, ThumbnailCommand& command) {
    CLI::App* thumbnail = app.add_subcommand(
        "thumbnail", "Picture 0 as a PNG that fits SIZE x SIZE, for file managers");
    // The options are bound by reference, so command must still exist when app parses.
    ThumbnailOptions& options = command.options;
    addArchiveArgument(*thumbnail, options.archive);
    thumbnail->add_option("OUTPUT", options.output, "The PNG file to write, - for standard output")
        ->required()
        ->type_name("FILE");
    // Required because the field's default of 0 lies below the range; a parsed size is from 1 to
    // 4096.
    limitToRange(thumbnail->add_option("SIZE", options.size, "Largest width and height in pixels")
                     ->required()
                     ->type_name("SIZE"),
                 1, kLargestThumbnailSide);
    thumbnail->footer(formatCommandNotes(
        {{{0, "done"},
          {1,
           "the archive holds no picture (nothing is written), or a file cannot be opened or "
           "written"},
          usageErrorNote()},
         {"vork74-extract thumbnail chara.chr chara.png 256",
          "vork74-extract thumbnail chara.chr - 128 | display -"}}));
    return thumbnail;
}

}  // namespace vork
