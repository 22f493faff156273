#include "command_line.h"

#include "command_notes.h"
#include "option_values.h"
#include "shown_text.h"
#include "version_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <thread>

namespace vork {
namespace {

constexpr const char* kProgram = "vork74-extract";

struct ExportFlags {
    std::string format = "bmp";
    std::string numbers;
    std::string background;
    bool quiet = false;
};

unsigned machineCores() { return std::max(1u, std::thread::hardware_concurrency()); }

CommandNotes exportNotes() {
    return {{{0, "done, also for archives without pictures or with damaged ones"},
             {1,
              "an archive, a picture or the directory cannot be opened, created or written, "
              "or two archives would write the same names"},
             usageErrorNote(),
             interruptedNote()},
            {"vork74-extract export chara.chr enemies/ -r -o pictures",
             "vork74-extract export chara.chr --format png --transparent --numbers 12-15"}};
}

CLI::App* addExportCommand(CLI::App& app, ExportOptions& options, ExportFlags& flags) {
    CLI::App* command = app.add_subcommand("export", "Write pictures as BMP or PNG files");
    command
        ->add_option("ARCHIVE_OR_FOLDER", options.archives,
                     "Character archives (.chr), or folders standing for their .chr files")
        ->required()
        ->type_name("FILE.chr|DIR");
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
    command->footer(formatCommandNotes(exportNotes()));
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
        ->type_name("FILE.chr");
    command->add_flag("--json", options.json, "Print JSON, one value per archive");
    command->footer(formatCommandNotes(
        {{{0, "done, also for archives with damaged pictures"},
          {1, "an archive cannot be opened; the others are still reported"},
          usageErrorNote()},
         {"vork74-extract info chara.chr",
          "vork74-extract info *.chr --json | jq -s 'map(.picture_count) | add'"}}));
    return command;
}

// The command the arguments name, if they name one before anything else.
const CLI::App* chosenCommand(const CLI::App& app) {
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->parsed()) return command;
    }
    return nullptr;
}

// "vork74-extract: 'bogus' is not a command" rather than the parser's words
// for a missing command.
std::string usageProblem(const CLI::App& app, const CLI::ParseError& error, int argc,
                         const char* const* argv) {
    if (chosenCommand(app) == nullptr && argc > 1) {
        const bool option = argv[1][0] == '-';
        return "'" + escapeForTerminal(argv[1]) + "' is not " +
               (option ? "an option" : "a command");
    }
    if (chosenCommand(app) == nullptr && dynamic_cast<const CLI::RequiredError*>(&error)) {
        return "a command is needed";
    }
    return escapeForTerminal(error.what());
}

}  // namespace

struct CommandLine::Targets {
    ExportCommand exportCommand;
    ExportFlags exportFlags;
    InfoCommand info;
    ThumbnailCommand thumbnail;
    PaletteCommand palette;
    SheetCommand sheet;
    const CLI::App* infoApp = nullptr;
    const CLI::App* thumbnailApp = nullptr;
    const CLI::App* paletteApp = nullptr;
    const CLI::App* sheetApp = nullptr;
};

CommandLine::CommandLine()
    : targets_(std::make_unique<Targets>()),
      app_(std::make_unique<CLI::App>(
          "Pictures of VORK'74 character archives (.chr) as 8-bit BMP or PNG files", kProgram)) {
    CLI::App& app = *app_;
    Targets& t = *targets_;
    app.require_subcommand(1);
    std::string version = versionText(kProgram, VORK_VERSION);
    version.pop_back();  // the parser adds the last newline
    app.set_version_flag("--version", version, "Show the version and licence and exit");
    addExportCommand(app, t.exportCommand.options, t.exportFlags);
    t.infoApp = addInfoCommand(app, t.info.options);
    t.thumbnailApp = addThumbnailCommand(app, t.thumbnail);
    t.paletteApp = addPaletteCommand(app, t.palette);
    t.sheetApp = addSheetCommand(app, t.sheet);
    app.footer(
        "'vork74-extract COMMAND --help' shows a command's options, exit statuses and "
        "examples.");
}

CommandLine::~CommandLine() = default;

const CLI::App& CommandLine::app() const { return *app_; }

ParsedCommand CommandLine::parse(int argc, const char* const* argv, ProgressLine progress,
                                 std::ostream& out, std::ostream& err) {
    CLI::App& app = *app_;
    Targets& t = *targets_;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help, out, err);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version, out, err);
    } catch (const CLI::ParseError& error) {
        const CLI::App* command = chosenCommand(app);
        err << kProgram << ": " << usageProblem(app, error, argc, argv) << "\nTry '" << kProgram
            << (command ? " " + command->get_name() : std::string()) << " --help'.\n";
        return kUsageErrorStatus;
    }
    if (t.infoApp->parsed()) return t.info;
    if (t.thumbnailApp->parsed()) return t.thumbnail;
    if (t.paletteApp->parsed()) return t.palette;
    if (t.sheetApp->parsed()) return t.sheet;

    ExportOptions& options = t.exportCommand.options;
    const ExportFlags& flags = t.exportFlags;
    options.format = flags.format == "png" ? PictureFormat::Png : PictureFormat::Bmp;
    if (!flags.numbers.empty()) options.numbers = parseNumberRange(flags.numbers);
    if (!flags.background.empty()) options.background = parseBackgroundColor(flags.background);
    options.progress = flags.quiet ? ProgressLine::None : progress;
    return t.exportCommand;
}

}  // namespace vork
