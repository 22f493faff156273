#pragma once
// Runs vork74-extract as a child process, where exit statuses, stderr and
// signals are what is tested, and other programs through the shell.

#include "tests/support/archive_fixtures.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vork::testing {

struct Outcome {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

struct ChildSettings {
    // RLIMIT_FSIZE for the child, with SIGXFSZ at its default as after a
    // shell's "ulimit -f": writes past this size must fail as on a full disk.
    std::optional<long> fileSizeLimit;
    // Run as the unprivileged user "nobody" when the tests run as root, so
    // that file permissions apply.
    bool dropRoot = false;
    // RLIMIT_NPROC for the child, which then runs as a user id that owns no
    // other process, so that the limit counts the child's threads alone.
    // Needs root.
    std::optional<long> processLimit;
    // A file to take as stdout in place of the captured one (/dev/full).
    std::optional<std::string> standardOutput;
    // Start with descriptor 2 closed (2>&-); err then comes back empty.
    bool closeStandardError = false;
    // The child's working directory in place of the test's (the build tree).
    std::optional<std::string> workingDirectory;
    // Signals the child starts with ignored, as nohup or a shell's background
    // job starts a program. SIGINT, SIGTERM and SIGHUP start at their default
    // otherwise, however the tests were started.
    std::vector<int> ignoredSignals;
};

class Child {
public:
    // Starts the exporter with arguments.
    explicit Child(const std::vector<std::string>& arguments, const ChildSettings& settings = {});
    pid_t pid() const { return pid_; }
    Outcome wait();

private:
    ScratchDir logs_;  // the child's stdout and stderr
    pid_t pid_ = -1;
};

Outcome runExtract(const std::vector<std::string>& arguments, const ChildSettings& settings = {});

// Runs command through the shell and returns what it prints on stdout.
std::string shellOutput(const std::string& command);

// Runs the exporter on a pseudo-terminal (stdout and stderr both) of the
// type term (the TERM variable) and returns everything it printed there.
// workingDirectory as in ChildSettings.
Outcome runExtractOnTerminal(const std::vector<std::string>& arguments, const char* term,
                             const std::optional<std::string>& workingDirectory = std::nullopt);

}  // namespace vork::testing
