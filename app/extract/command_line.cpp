#include "command_line.h"

#include "option_values.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <thread>

namespace vork {
namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: vork74-extract export ARCHIVE_OR_FOLDER... [-r] [-o DIR] [--hidden | --numbers A-B]\n"
    "                             [-j N] [--format bmp|png] [--background RRGGBB] [--transparent]\n"
    "                             [--skip-existing] [-q]\n"
    "       vork74-extract info ARCHIVE... [--json]\n"
    "       vork74-extract thumbnail ARCHIVE OUTPUT.png SIZE\n"
    "       vork74-extract palette ARCHIVE [-o FILE] [--format act|gpl|pal] [--background RRGGBB]\n"
    "       vork74-extract sheet ARCHIVE [-o FILE.png] [--cell PIXELS] [--columns N]\n"
    "                            [--hidden | --numbers A-B] [--background RRGGBB] [--transparent]\n"
    "       vork74-extract [export|info|thumbnail|palette|sheet] --help\n"
    "       vork74-extract --version\n";

struct ExportFlags {
    std::string format = "bmp";
    std::string numbers;
    std::string background;
    bool quiet = false;
};

unsigned machineCores() { return std::max(1u, std::thread::hardware_concurrency()); }

CLI::App* addExportCommand(CLI::App& app, ExportOptions& options, ExportFlags& flags) {
    CLI::App* command = app.add_subcommand("export", "Write pictures as BMP or PNG files");
    command
        ->add_option("ARCHIVE_OR_FOLDER", options.archives,
                     "Character archives (.chr), or folders standing for their .chr files")
        ->required()
        ->type_name("PATH");
    command->add_flag("-r,--recursive", options.recursive, "Folders' sub-folders too");
    command
        ->add_option("-o,--output", options.outputDirectory,
                     "Directory for the pictures (default: each archive's)")
        ->type_name("DIR");
    CLI::Option* allMarked = command->add_flag(
        "--hidden", options.allMarkedRecords,
        "Every marked record up to the end of the file, also past the counted run");
    command->add_option("--numbers", flags.numbers, "Exactly these numbers, A-B or A")
        ->excludes(allMarked)
        ->check(checkNumberRange)
        ->type_name("A-B");
    options.jobs = machineCores();
    command
        ->add_option("-j,--jobs", options.jobs, "Parallel workers (default: the machine's cores)")
        ->check(CLI::Range(1, 1024))
        ->type_name("N");
    command->add_option("--format", flags.format, "bmp (default) or png")
        ->check(CLI::IsMember({"bmp", "png"}))
        ->type_name("FORMAT");
    command
        ->add_option("--background", flags.background,
                     "Colour RRGGBB for palette entry 0, as the window's user background")
        ->check(checkBackgroundColor)
        ->type_name("RRGGBB");
    command->add_flag("--transparent", options.transparent,
                      "PNG only: palette index 0 fully transparent");
    command->add_flag("--skip-existing", options.skipExisting,
                      "Leave pictures whose file already exists alone");
    command->add_flag("-q,--quiet", flags.quiet, "No progress line");
    command->callback([&options, &flags] {
        if (options.transparent && flags.format != "png") {
            throw CLI::ValidationError("--transparent", "needs --format png");
        }
    });
    return command;
}

CLI::App* addInfoCommand(CLI::App& app, InfoOptions& options) {
    CLI::App* command = app.add_subcommand("info", "Tile count, picture count, sizes and damage");
    command->add_option("ARCHIVE", options.archives, "Character archives (.chr)")
        ->required()
        ->type_name("FILE");
    command->add_flag("--json", options.json, "Print JSON, one value per archive");
    return command;
}

}  // namespace

ParsedCommand parseCommandLine(int argc, const char* const* argv, bool stderrIsTerminal,
                               std::ostream& out, std::ostream& err) {
    CLI::App app("Pictures of VORK'74 character archives (.chr) as 8-bit BMP or PNG files",
                 "vork74-extract");
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("vork74-extract ") + VORK_VERSION);
    ExportCommand exportCommand;
    ExportFlags flags;
    addExportCommand(app, exportCommand.options, flags);
    InfoCommand infoCommand;
    const CLI::App* infoApp = addInfoCommand(app, infoCommand.options);
    ThumbnailCommand thumbnailCommand;
    const CLI::App* thumbnailApp = addThumbnailCommand(app, thumbnailCommand);
    PaletteCommand paletteCommand;
    const CLI::App* paletteApp = addPaletteCommand(app, paletteCommand);
    SheetCommand sheetCommand;
    const CLI::App* sheetApp = addSheetCommand(app, sheetCommand);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help, out, err);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version, out, err);
    } catch (const CLI::ParseError& error) {
        err << "vork74-extract: " << error.what() << '\n' << kUsage;
        return kUsageError;
    }
    if (infoApp->parsed()) return infoCommand;
    if (thumbnailApp->parsed()) return thumbnailCommand;
    if (paletteApp->parsed()) return paletteCommand;
    if (sheetApp->parsed()) return sheetCommand;

    ExportOptions& options = exportCommand.options;
    options.format = flags.format == "png" ? PictureFormat::Png : PictureFormat::Bmp;
    if (!flags.numbers.empty()) options.numbers = parseNumberRange(flags.numbers);
    if (!flags.background.empty()) options.background = parseBackgroundColor(flags.background);
    options.progress = stderrIsTerminal && !flags.quiet;
    return exportCommand;
}

}  // namespace vork
