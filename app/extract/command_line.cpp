/*
 * Defines the whole command line, parses it into one command and runs that. The constructor binds
 * each command's options to a member of Targets; parse lets the parser fill them and returns a
 * copy of the chosen one, or an exit status when help, the version or a usage error ends the
 * program. runCommandLine then settles how stop signals act and calls the command's run function.
 * A CommandLine is good for one parse, since the targets keep what was written to them.
 */
#include "app/extract/command_line.h"

#include "app/extract/cli/command_notes.h"
#include "app/extract/cli/help_formatter.h"
#include "app/extract/cli/program_message.h"
#include "app/extract/cli/stop_signals.h"
#include "app/extract/cli/usage_error.h"
#include "app/extract/cli/usage_problem.h"
#include "app/extract/diff/diff_report.h"
#include "app/extract/export/export_run.h"
#include "app/extract/info/info_report.h"
#include "app/extract/pack/pack_run.h"
#include "app/extract/sheet/sheet.h"
#include "app/extract/thumbnail/thumbnail.h"
#include "archive/version_text.h"
#include "codecs/picture_formats.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace vork {
namespace {

constexpr const char* kProgram = kProgramName;

}  // namespace

// The parser writes into these members while it parses, so they must not move. The class declares
// targets_ before app_, so the parser, which refers to them, is destroyed first.
struct CommandLine::Targets {
    ExportCommand exportCommand;
    InfoCommand info;
    ThumbnailCommand thumbnail;
    PaletteCommand palette;
    SheetCommand sheet;
    const CLI::App* infoApp = nullptr;
    const CLI::App* thumbnailApp = nullptr;
    const CLI::App* paletteApp = nullptr;
    const CLI::App* sheetApp = nullptr;
    PackCommand pack;
    DiffCommand diff;
    const CLI::App* packApp = nullptr;
    const CLI::App* diffApp = nullptr;
};

CommandLine::CommandLine()
    : targets_(std::make_unique<Targets>()),
      app_(std::make_unique<CLI::App>("Pictures of VORK'74 character archives (.chr) as 8-bit " +
                                          joinedPictureFormats(&PictureFormatRow::shownName) +
                                          " files",
                                      kProgram)) {
    CLI::App& app = *app_;
    Targets& t = *targets_;
    // Exactly one command is required; parse relies on this when it takes export for whatever is
    // left.
    app.require_subcommand(1);
    // Set before the commands are added, which take both over.
    app.formatter(makeHelpFormatter());
    app.set_help_flag("-h,--help", "Show this help and exit");
    std::string version = versionText(kProgram, VORK_VERSION);
    version.pop_back();  // the parser adds the last newline
    app.set_version_flag("--version", version, "Show the version and licence and exit");
    // Export's parser is not kept: parse returns export when none of the others was chosen.
    addExportCommand(app, t.exportCommand);
    t.infoApp = addInfoCommand(app, t.info);
    t.thumbnailApp = addThumbnailCommand(app, t.thumbnail);
    t.paletteApp = addPaletteCommand(app, t.palette);
    t.sheetApp = addSheetCommand(app, t.sheet);
    t.packApp = addPackCommand(app, t.pack);
    t.diffApp = addDiffCommand(app, t.diff);
    app.footer(
        "'vork74-extract COMMAND --help' shows a command's options, exit statuses and "
        "examples.");
}

// Defined here because unique_ptr needs the complete Targets and CLI::App to delete them.
CommandLine::~CommandLine() = default;

const CLI::App& CommandLine::app() const { return *app_; }

ParsedCommand CommandLine::parse(int argc, const char* const* argv, ProgressLine progress,
                                 std::ostream& out, std::ostream& err) {
    CLI::App& app = *app_;
    Targets& t = *targets_;
    std::string problem;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // Help and version requests are parse errors to the library as well, so they must be
        // caught before the general ParseError below.
        return app.exit(help, out, err);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version, out, err);
    } catch (const CLI::ParseError& error) {
        // argv + 1 skips the program's name, so argc must be at least 1.
        problem = usageProblem(app, error, std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        // Thrown by the checks in option_values.cpp; it is no ParseError and needs its own catch.
        problem = error.what();
    }
    if (!problem.empty()) {
        // With a command chosen, the hint names it, as in "Try 'vork74-extract diff --help'";
        // otherwise it points to the general help.
        const CLI::App* command = chosenCommand(app);
        err << kProgram << ": " << problem << "\nTry '" << kProgram
            << (command ? " " + command->get_name() : std::string()) << " --help'.\n";
        return kUsageErrorStatus;
    }
    // The target is copied into the result, which must outlive this object: parseCommandLine calls
    // parse on a temporary.
    if (t.infoApp->parsed()) return t.info;
    if (t.thumbnailApp->parsed()) return t.thumbnail;
    if (t.paletteApp->parsed()) return t.palette;
    if (t.sheetApp->parsed()) return t.sheet;
    if (t.packApp->parsed()) return t.pack;
    if (t.diffApp->parsed()) return t.diff;

    // --quiet wins over the progress line the caller asked for.
    t.exportCommand.options.progress = t.exportCommand.quiet ? ProgressLine::None : progress;
    return t.exportCommand;
}

int runCommandLine(int argc, const char* const* argv, ProgressLine progress, std::ostream& out,
                   std::ostream& err) {
    const ParsedCommand command = parseCommandLine(argc, argv, progress, out, err);
    // Export, sheet and pack stop cleanly when asked; the rest run to the end
    // once begun, and a stop signal ends them at once.
    if (!std::holds_alternative<ExportCommand>(command) &&
        !std::holds_alternative<SheetCommand>(command) &&
        !std::holds_alternative<PackCommand>(command)) {
        // An exit status from parsing comes through here too, so a signal noted during the parse
        // ends the program before that status is returned.
        leaveStopSignalsToTheirDefault();
    }
    if (const auto* status = std::get_if<ExitStatus>(&command)) return *status;
    if (const auto* info = std::get_if<InfoCommand>(&command)) {
        return runInfo(info->options, out, err);
    }
    if (const auto* thumbnail = std::get_if<ThumbnailCommand>(&command)) {
        return runThumbnail(thumbnail->options, err);
    }
    if (const auto* palette = std::get_if<PaletteCommand>(&command)) {
        return runPalette(palette->options, err);
    }
    if (const auto* sheet = std::get_if<SheetCommand>(&command)) {
        return runSheet(sheet->options, err, stopSignalNoted());
    }
    if (const auto* pack = std::get_if<PackCommand>(&command)) {
        return runPack(pack->options, out, err, stopSignalNoted());
    }
    if (const auto* diff = std::get_if<DiffCommand>(&command)) {
        return runDiff(diff->options, out, err);
    }
    // Every other alternative has returned above, so std::get cannot throw here.
    const auto& exportCommand = std::get<ExportCommand>(command);
    return runExport(exportCommand.options, out, err, stopSignalNoted());
}

}  // namespace vork
