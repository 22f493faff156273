// vork74-extract: pictures of a character archive as BMP or PNG files, and a
// summary of what an archive holds, thumbnails for file managers, a
// contact sheet of every picture and the palette as a file; and the way back:
// edited pictures packed into a new archive, and what two archives show
// differently.

#include "cli/stop_signals.h"
#include "command_line.h"
#include "diff/diff_report.h"
#include "export/export_run.h"
#include "info/info_report.h"
#include "pack/pack_run.h"
#include "thumbnail/thumbnail.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A descriptor 0, 1 or 2 that the caller closed (2>&-) would be taken by the
// first file the program opens, and a warning would then land in a
// picture: they are opened on /dev/null first.
void openClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

int runCommand(int argc, char** argv) {
    const vork::ProgressLine progress =
        vork::progressLineFor(::isatty(STDERR_FILENO) == 1, std::getenv("TERM"));
    const auto command = vork::parseCommandLine(argc, argv, progress, std::cout, std::cerr);
    if (const auto* status = std::get_if<vork::ExitStatus>(&command)) return *status;
    if (const auto* info = std::get_if<vork::InfoCommand>(&command)) {
        return vork::runInfo(info->options, std::cout, std::cerr);
    }
    if (const auto* thumbnail = std::get_if<vork::ThumbnailCommand>(&command)) {
        return vork::runThumbnail(thumbnail->options, std::cerr);
    }
    if (const auto* palette = std::get_if<vork::PaletteCommand>(&command)) {
        return vork::runPalette(palette->options, std::cerr);
    }
    if (const auto* sheet = std::get_if<vork::SheetCommand>(&command)) {
        return vork::runSheet(sheet->options, std::cerr, vork::installStopSignals());
    }
    if (const auto* pack = std::get_if<vork::PackCommand>(&command)) {
        return vork::runPack(pack->options, std::cout, std::cerr, vork::installStopSignals());
    }
    if (const auto* diff = std::get_if<vork::DiffCommand>(&command)) {
        return vork::runDiff(diff->options, std::cout, std::cerr);
    }
    const auto& exportCommand = std::get<vork::ExportCommand>(command);
    return vork::runExport(exportCommand.options, std::cout, std::cerr, vork::installStopSignals());
}

// What went to stdout must have arrived: a report cut by a full disk or a
// closed pipe is an error, as in the GNU tools.
int checkStandardOutput(int status) {
    errno = 0;
    std::cout.flush();
    if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error = errno != 0 ? errno : EIO;
    std::cerr << "vork74-extract: Cannot write standard output: " << std::strerror(error) << '\n';
    return status == 0 ? 1 : status;
}

}  // namespace

int main(int argc, char** argv) {
    openClosedStandardDescriptors();
    return checkStandardOutput(runCommand(argc, argv));
}
