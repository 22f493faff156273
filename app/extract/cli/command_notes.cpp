#include "cli/command_notes.h"

#include <algorithm>
#include <sstream>

namespace vork {
namespace {

constexpr const char* kExitStatusHeading = "Exit status:";
constexpr const char* kExampleHeading = "Example:";
constexpr const char* kIndent = "  ";

}  // namespace

ExitStatusNote usageErrorNote() { return {kUsageErrorStatus, "bad options"}; }

ExitStatusNote interruptedNote() {
    return {130,
            "after Ctrl+C (128 + the signal for SIGTERM and SIGHUP; a signal ignored at the "
            "start, as under nohup, stays ignored); nothing half-written is left"};
}

std::string formatCommandNotes(const CommandNotes& notes) {
    std::string text = kExitStatusHeading;
    text += '\n';
    for (const ExitStatusNote& note : notes.exitStatuses) {
        std::string status = std::to_string(note.status);
        status.resize(std::max<std::size_t>(status.size() + 1, 4), ' ');
        text += kIndent + status + note.meaning + '\n';
    }
    text += '\n';
    text += kExampleHeading;
    for (const std::string& example : notes.examples) text += '\n' + (kIndent + example);
    return text;
}

CommandNotes parseCommandNotes(const std::string& footer) {
    CommandNotes notes;
    std::istringstream lines(footer);
    std::string line;
    enum class Block { None, ExitStatus, Example } block = Block::None;
    while (std::getline(lines, line)) {
        if (line == kExitStatusHeading) {
            block = Block::ExitStatus;
        } else if (line == kExampleHeading) {
            block = Block::Example;
        } else if (!line.starts_with(kIndent)) {
            block = Block::None;
        } else if (block == Block::ExitStatus) {
            std::istringstream entry(line);
            ExitStatusNote note;
            entry >> note.status >> std::ws;
            std::getline(entry, note.meaning);
            notes.exitStatuses.push_back(note);
        } else if (block == Block::Example) {
            notes.examples.push_back(line.substr(2));
        }
    }
    return notes;
}

}  // namespace vork
