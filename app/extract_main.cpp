// vork74-extract: pictures of a character archive as BMP or PNG files, and a
// summary of what an archive holds, and thumbnails for file managers.

#include "command_line.h"
#include "export_run.h"
#include "info_report.h"
#include "stop_signals.h"
#include "thumbnail.h"

#include <iostream>

#include <unistd.h>

int main(int argc, char** argv) {
    const auto command =
        vork::parseCommandLine(argc, argv, ::isatty(STDERR_FILENO) == 1, std::cout, std::cerr);
    if (const auto* status = std::get_if<vork::ExitStatus>(&command)) return *status;
    if (const auto* info = std::get_if<vork::InfoCommand>(&command)) {
        return vork::runInfo(info->options, std::cout, std::cerr);
    }
    if (const auto* thumbnail = std::get_if<vork::ThumbnailCommand>(&command)) {
        return vork::runThumbnail(thumbnail->options, std::cerr);
    }
    const auto& exportCommand = std::get<vork::ExportCommand>(command);
    return vork::runExport(exportCommand.options, std::cout, std::cerr, vork::installStopSignals());
}
