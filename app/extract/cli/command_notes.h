#pragma once
// What each command's --help ends with, beside its options: the exit
// statuses and examples, which the option parser has no place for. Held as
// the command's footer, so --help prints them, and read back from there by
// the man page generator.

#include <string>
#include <vector>

namespace vork {

struct ExitStatusNote {
    int status = 0;
    std::string meaning;
};

struct CommandNotes {
    std::vector<ExitStatusNote> exitStatuses;
    std::vector<std::string> examples;  // command lines
};

// The same for every command.
inline constexpr int kUsageErrorStatus = 2;
ExitStatusNote usageErrorNote();
ExitStatusNote interruptedNote();

// The footer text: "Exit status:" and "Example:" blocks, a line per entry.
std::string formatCommandNotes(const CommandNotes& notes);

// What formatCommandNotes wrote, read back from a footer; an empty note
// for a footer it did not write.
CommandNotes parseCommandNotes(const std::string& footer);

// An example command line as lines of at most width characters, as a shell
// reads them: each but the last ending in " \", the ones after the first
// indented by four spaces, and never a break inside quotes. A word longer
// than a line gets one of its own.
std::vector<std::string> exampleLines(const std::string& commandLine, std::size_t width);

}  // namespace vork
