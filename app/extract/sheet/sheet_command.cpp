/*
 * Declares the sheet subcommand to CLI11 and ties each option to a field of the caller's
 * SheetCommand. Nothing is drawn here: parsing fills the fields, and the returned subcommand lets
 * the caller go on working with it. The help footer is built from the same width limit that bounds
 * --columns.
 */
#include "app/extract/sheet/sheet_command.h"

#include "app/extract/cli/command_notes.h"
#include "app/extract/cli/option_values.h"
#include "app/extract/sheet/sheet_layout.h"

#include <CLI/CLI.hpp>

namespace vork {

CLI::App* addSheetCommand(CLI::App& app, SheetCommand& command) {
    CLI::App* sheet =
        app.add_subcommand("sheet", "Every picture on one PNG, each with its number under it");
    // CLI11 keeps references to these fields and writes them during the parse, so command must
    // outlive app's parsing. An option not given leaves its default from SheetOptions.
    SheetOptions& options = command.options;
    addArchiveArgument(*sheet, options.archive);
    sheet
        ->add_option("-o,--output", options.output,
                     "The PNG file, - for standard output (default: <archive name>_sheet.png "
                     "beside the archive)")
        ->type_name("FILE.png");
    limitToRange(
        sheet->add_option("--cell", options.cell, "The square each picture fits in (default: 128)")
            ->type_name("PIXELS"),
        8, kLargestSheetCell);
    // The default of 0 means automatic and lies outside this range, so it is reached only by
    // leaving the option out.
    limitToRange(sheet
                     ->add_option("--columns", options.columns,
                                  "Cells per row (default: a sheet about as wide as it is tall)")
                     ->type_name("N"),
                 1, kLargestSheetWidth);
    CLI::Option* allMarked = sheet->add_flag("--hidden", options.allMarkedRecords,
                                             "Every marked record up to the end of the file");
    // CLI11 reports --numbers together with --hidden as a usage error, so at most one of the two
    // ways of selecting reaches the options.
    addNumbersOption(*sheet, options.numbers)->excludes(allMarked);
    addBackgroundOption(*sheet, options.background,
                        "Colour RRGGBB for palette entry 0 and the sheet's ground");
    sheet->add_flag("--transparent", options.transparent,
                    "Palette index 0 and the sheet's ground fully transparent");
    sheet->footer(formatCommandNotes(
        {{{0, "done"},
          {1,
           "no picture is selected, a file cannot be opened or written, or --columns makes "
           "the sheet wider than " +
               std::to_string(kLargestSheetWidth) + " pixels; nothing is left behind"},
          usageErrorNote(),
          interruptedNote()},
         {"vork74-extract sheet chara.chr --cell 64 -o chara_sheet.png",
          "vork74-extract sheet chara.chr --numbers 0-99 -o - | display -"}}));
    return sheet;
}

}  // namespace vork
