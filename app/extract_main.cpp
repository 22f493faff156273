// vork74-extract: pictures of a character archive as BMP files, and a summary
// of what an archive holds.

#include "extractor.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

constexpr int kUsageError = 2;

void addExportCommand(CLI::App& app, vork::ExportOptions& options, std::string& numbers) {
    CLI::App* command = app.add_subcommand("export", "Write pictures as BMP files");
    command->add_option("ARCHIVE", options.archive, "Character archive (.chr)")->required();
    command->add_option("-o,--output", options.outputDirectory,
                        "Directory for the pictures (default: the archive's)");
    CLI::Option* hidden = command->add_flag("--hidden", options.hidden,
                      "Every marked record up to the end of the file, also past the counted run");
    command->add_option("--numbers", numbers, "Exactly these numbers, A-B or A")
        ->excludes(hidden)
        ->check([](const std::string& text) {
            return vork::parseNumberRange(text) ? std::string()
                                                : "expected A-B with 0 <= A <= B <= 2147483647";
        });
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Pictures of VORK'74 character archives (.chr) as 8-bit BMP files",
                 "vork74-extract");
    app.require_subcommand(1);

    vork::ExportOptions exportOptions;
    std::string numbers;
    addExportCommand(app, exportOptions, numbers);

    vork::InfoOptions infoOptions;
    CLI::App* info = app.add_subcommand("info", "Tile count, picture count and picture sizes");
    info->add_option("ARCHIVE", infoOptions.archive, "Character archive (.chr)")->required();
    info->add_flag("--json", infoOptions.json, "Print JSON");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "vork74-extract: " << error.what() << "\n\n" << app.help();
        return kUsageError;
    }

    if (info->parsed()) return vork::runInfo(infoOptions, std::cout, std::cerr);
    if (!numbers.empty()) exportOptions.numbers = vork::parseNumberRange(numbers);
    return vork::runExport(exportOptions, std::cerr);
}
