/*
 * Starts the exporter by fork and exec and turns its end into an Outcome. The parent prepares the
 * argument vector and log paths before the fork; the child then redirects its streams, sets
 * signals, directory and limits, changes user last and executes the program. Child::wait reaps the
 * process before it reads the log files. The terminal variant has no logs: it drains the
 * pseudo-terminal until the child closes it, then reaps.
 */
#include "tests/support/subprocess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vork::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kUserWithoutProcesses = 54321;

// A copy of the exporter that every user may run: the build tree may lie
// where another user cannot enter (root's home, a private temporary folder).
const std::string& programForEveryUser() {
    // dir is declared before copy so that it exists when the copy is made; both last until the
    // test program exits.
    static const ScratchDir dir;
    static const std::string copy = [] {
        const std::string path = dir.path("vork74-extract");
        std::filesystem::copy_file(VORK_EXTRACT_PROGRAM, path);
        // This opens the folder, not the file: 0777 less the write bits of group and others is
        // 0755, enough for any user to enter it.
        std::filesystem::permissions(dir.path(""), std::filesystem::perms::all &
                                                       ~std::filesystem::perms::group_write &
                                                       ~std::filesystem::perms::others_write);
        return path;
    }();
    return copy;
}

// Without root the answer is false, and the program runs from the build tree under the tests' own
// user.
bool runsAsOtherUser(const ChildSettings& settings) {
    return ::geteuid() == 0 && (settings.dropRoot || settings.processLimit);
}

// The pointers lead into arguments, so the caller must keep that vector alive and unchanged until
// exec; the program goes in before the pointers are taken because an insertion moves the strings.
std::vector<char*> argumentVector(std::vector<std::string>& arguments,
                                  const ChildSettings& settings = {}) {
    arguments.insert(arguments.begin(),
                     runsAsOtherUser(settings) ? programForEveryUser() : VORK_EXTRACT_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// An exit status of 3 stays 3; an end by SIGTERM, signal 15, gives 143.
int statusOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

std::string asText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// In the child, between fork and exec, as the rest of becomeExporter.
void setStopSignals(const std::vector<int>& ignored) {
    // An ignored signal stays ignored across exec, so the default has to be set explicitly as
    // well.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler =
            std::find(ignored.begin(), ignored.end(), signal) != ignored.end() ? SIG_IGN : SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeExporter(char** argv, const char* outPath, const char* errPath,
                                 const ChildSettings& settings) {
    // Opened before the change of directory and of user, so relative paths and permissions are
    // those of the tests.
    const int out = settings.standardOutput ? ::open(settings.standardOutput->c_str(), O_WRONLY)
                                            : ::open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) {
        ::_exit(127);
    }
    if (settings.closeStandardError) ::close(STDERR_FILENO);
    setStopSignals(settings.ignoredSignals);
    if (settings.workingDirectory && ::chdir(settings.workingDirectory->c_str()) != 0) ::_exit(127);
    if (settings.fileSizeLimit) {
        const rlimit limit{static_cast<rlim_t>(*settings.fileSizeLimit),
                           static_cast<rlim_t>(*settings.fileSizeLimit)};
        // As after a shell's "ulimit -f": whatever the tests run under, the
        // program itself must keep SIGXFSZ from ending it.
        ::signal(SIGXFSZ, SIG_DFL);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    if (settings.processLimit) {
        const rlimit limit{static_cast<rlim_t>(*settings.processLimit),
                           static_cast<rlim_t>(*settings.processLimit)};
        if (::setrlimit(RLIMIT_NPROC, &limit) != 0) ::_exit(127);
    }
    const uid_t user = settings.processLimit ? kUserWithoutProcesses : kNobody;
    // Groups go first: after setuid the process has no right left to change them.
    if (runsAsOtherUser(settings) &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) {
        ::_exit(127);
    }
    ::execv(argv[0], argv);
    ::_exit(127);
}

}  // namespace

Child::Child(const std::vector<std::string>& arguments, const ChildSettings& settings) {
    std::vector<std::string> words = arguments;
    std::vector<char*> argv = argumentVector(words, settings);
    const std::string outPath = logs_.path("out");
    const std::string errPath = logs_.path("err");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) becomeExporter(argv.data(), outPath.c_str(), errPath.c_str(), settings);
}

// Call it once, since the first call reaps the child. A signal that interrupts waitpid only
// repeats the wait.
Outcome Child::wait() {
    int waitStatus = 0;
    while (::waitpid(pid_, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    return {statusOf(waitStatus), asText(readBytes(logs_.path("out"))),
            asText(readBytes(logs_.path("err")))};
}

Outcome runExtract(const std::vector<std::string>& arguments, const ChildSettings& settings) {
    return Child(arguments, settings).wait();
}

Outcome runExtractOnTerminal(const std::vector<std::string>& arguments, const char* term,
                             const std::optional<std::string>& workingDirectory) {
    std::vector<std::string> words = arguments;
    std::vector<char*> argv = argumentVector(words);
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        ::setenv("TERM", term, 1);
        if (workingDirectory && ::chdir(workingDirectory->c_str()) != 0) ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Outcome outcome;
    char buffer[4096];
    for (;;) {
        // Read to the end before waiting: a child with more output than the terminal buffers would
        // block and not exit.
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EIO once the child has closed its side
        outcome.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(terminal);
    int waitStatus = 0;
    ::waitpid(pid, &waitStatus, 0);
    outcome.status = statusOf(waitStatus);
    return outcome;
}

// Returns an empty string if the pipe cannot be opened; stderr is not captured.
std::string shellOutput(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    ::pclose(pipe);
    return output;
}

}  // namespace vork::testing
