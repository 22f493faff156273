// vork74-extract: pictures of a character archive as picture files, and a
// summary of what an archive holds, thumbnails for file managers, a
// contact sheet of every picture and the palette as a file; and the way back:
// edited pictures packed into a new archive, and what two archives show
// differently.

#include "app/extract/cli/program_message.h"
#include "app/extract/cli/stop_signals.h"
#include "app/extract/command_line.h"

#include <cerrno>
#include <csignal>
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

// What went to stdout must have arrived: a report cut by a full disk or a
// closed pipe is an error, as in the GNU tools.
int checkStandardOutput(int status) {
    errno = 0;
    std::cout.flush();
    if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error = errno != 0 ? errno : EIO;
    std::cerr << vork::programMessage(std::string("Cannot write standard output: ") +
                                      std::strerror(error))
              << '\n';
    return status == 0 ? 1 : status;
}

// A file size limit (ulimit -f) would end the program by SIGXFSZ part-way
// through a write, its temporary file left behind; ignored, the write fails
// with EFBIG and is reported and cleaned up as on a full disk.
void failWritesPastTheFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace

int main(int argc, char** argv) {
    vork::noteStopSignals();
    openClosedStandardDescriptors();
    failWritesPastTheFileSizeLimit();
    const vork::ProgressLine progress =
        vork::progressLineFor(::isatty(STDERR_FILENO) == 1, std::getenv("TERM"));
    return checkStandardOutput(vork::runCommandLine(argc, argv, progress, std::cout, std::cerr));
}
