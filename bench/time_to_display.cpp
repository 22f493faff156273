/*
 * Times a program's start-up by running it with stdout on a pipe and blocking until the first
 * output arrives. The clock is read just before the spawn and right after that read, so the wait
 * for the child's exit is not counted.
 */
#include "bench/time_to_display.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vork {

std::optional<Milliseconds> timeToDisplay(const std::string& program,
                                          const std::vector<std::string>& arguments) {
    int output[2];
    if (::pipe(output) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's own write end has to be closed before the read. Left open, it would keep the
    // read blocked when the child ends without output, instead of returning 0.
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    char line[64];
    const ssize_t got = spawned == 0 ? ::read(output[0], line, sizeof line) : -1;
    const auto shown = std::chrono::steady_clock::now();
    ::close(output[0]);
    int status = 0;
    if (spawned == 0) ::waitpid(child, &status, 0);
    if (got <= 0 || status != 0) return std::nullopt;
    return shown - started;
}

}  // namespace vork
