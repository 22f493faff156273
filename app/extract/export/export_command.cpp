/*
 * Declares the export subcommand with its options and help, and fills an ExportCommand while the
 * command line is parsed. Most options write straight into command.options; the format is first
 * kept as a word and turned into a PictureFormat by the callback, which also checks it against
 * --transparent. The help's format lists and the accepted words come from the picture format rows,
 * so they follow that table.
 */
#include "app/extract/export/export_command.h"

#include "app/extract/cli/command_notes.h"
#include "app/extract/cli/option_values.h"
#include "app/extract/cli/usage_error.h"
#include "codecs/picture_formats.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace vork {
namespace {

// Holds the --format word between parsing and the callback. It starts as the default row's name,
// so an absent option goes through the same lookup as a typed one.
struct ExportFlags {
    std::string format{pictureFormatRow(kDefaultPictureFormat).name};
};

std::vector<std::string> formatNames() {
    std::vector<std::string> names;
    for (const PictureFormatRow& row : pictureFormatRows()) names.emplace_back(row.name);
    return names;
}

CommandNotes exportNotes() {
    return {{{0, "done, also for archives with damaged pictures"},
             {1,
              "an archive, a picture or the directory cannot be opened, created or written, "
              "two archives would write the same names, or an archive named itself (not found "
              "in a folder) yields no picture"},
             usageErrorNote(),
             interruptedNote()},
            {"vork74-extract export chara.chr enemies/ -r -o pictures",
             "vork74-extract export chara.chr --format png --transparent --numbers 12-15"}};
}

// The formats that take --transparent, as the option's value names them and
// as people do.
std::string namesTakingTransparency() {
    // A format that cannot take transparency gives an empty string in place of its name.
    return joinedPictureFormats([](const PictureFormatRow& row) {
        return row.takesTransparency ? std::string(row.name) : std::string();
    });
}
std::string shownNamesTakingTransparency() {
    return joinedPictureFormats([](const PictureFormatRow& row) {
        return row.takesTransparency ? std::string(row.shownName) : std::string();
    });
}

}  // namespace

CLI::App* addExportCommand(CLI::App& app, ExportCommand& command) {
    ExportOptions& options = command.options;
    // Shared, because the parser writes to the word and the callback reads it after this function
    // has returned; the callback's copy keeps it alive. command is held by reference only, so it
    // must outlive the parsing of app.
    auto flags = std::make_shared<ExportFlags>();
    CLI::App* exportApp = app.add_subcommand(
        "export",
        "Write pictures as " + joinedPictureFormats(&PictureFormatRow::shownName) + " files");
    exportApp
        ->add_option("ARCHIVE_OR_FOLDER", options.archives,
                     "Character archives (.chr), or folders standing for their .chr files")
        ->required()
        ->type_name("FILE.chr|DIR");
    exportApp->add_flag("-r,--recursive", options.recursive, "Folders' sub-folders too");
    exportApp
        ->add_option("-o,--output", options.outputDirectory,
                     "Directory for the pictures (default: each archive's)")
        ->type_name("DIR");
    CLI::Option* allMarked = exportApp->add_flag(
        "--hidden", options.allMarkedRecords,
        "Every marked record up to the end of the file, also past the counted run");
    // Excluding --hidden makes the parser refuse the two together, since each chooses the numbers
    // to visit in its own way.
    addNumbersOption(*exportApp, options.numbers)->excludes(allMarked);
    addJobsOption(*exportApp, options.jobs, "Parallel workers (default: the machine's cores)");
    limitToWords(
        exportApp
            ->add_option("--format", flags->format,
                         joinedPictureFormats([](const PictureFormatRow& row) {
                             return std::string(row.name) +
                                    (row.format == kDefaultPictureFormat ? " (default)" : "");
                         }))
            ->type_name("FORMAT"),
        formatNames());
    addBackgroundOption(*exportApp, options.background,
                        "Colour RRGGBB for palette entry 0, as the window's user background");
    exportApp->add_flag(
        "--transparent", options.transparent,
        shownNamesTakingTransparency() + " only: palette index 0 fully transparent");
    exportApp->add_flag(
        "--skip-existing", options.skipExisting,
        "Leave pictures whose file is already complete alone; an empty or cut-short "
        "file is written again");
    exportApp->add_flag("-q,--quiet", command.quiet, "No progress line");
    exportApp->footer(formatCommandNotes(exportNotes()));
    // Runs once the subcommand's options are parsed, so --transparent and --format may come in
    // either order.
    exportApp->callback([&options, flags] {
        // The dereference relies on the word being one of formatNames(), the list given to
        // limitToWords above; a word without a row would leave nothing to dereference.
        options.format = *pictureFormatNamed(flags->format);
        // Refused here, before any archive is opened: --transparent without --format meets the
        // default format's row and passes only if that row takes transparency.
        if (options.transparent && !pictureFormatRow(options.format).takesTransparency) {
            throw UsageError("--transparent needs --format " + namesTakingTransparency());
        }
    });
    return exportApp;
}

}  // namespace vork
