/*
 * Writes a command's exit statuses and examples as one footer text and reads them back from it.
 * formatCommandNotes and parseCommandNotes share the headings and the two-space indent, so a
 * change to the layout has to be made in both. exampleLines works apart from them and breaks a
 * single command line with shell continuations.
 */
#include "app/extract/cli/command_notes.h"

#include <algorithm>
#include <sstream>

namespace vork {
namespace {

constexpr const char* kExitStatusHeading = "Exit status:";
constexpr const char* kExampleHeading = "Example:";
constexpr const char* kIndent = "  ";

// commandLine split at the spaces outside quotes.
std::vector<std::string> shellWords(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    char quote = 0;
    for (const char c : commandLine) {
        if (c == ' ' && quote == 0) {
            if (!word.empty()) words.push_back(word);
            word.clear();
            continue;
        }
        // A quote opens only outside quotes and closes only at its own kind, so the apostrophe in
        // "it's here" does not end the word. The quote characters stay in the word.
        if (c == '\'' || c == '"') quote = quote == 0 ? c : (quote == c ? 0 : quote);
        word += c;
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

ExitStatusNote usageErrorNote() { return {kUsageErrorStatus, "bad options"}; }

ExitStatusNote interruptedNote() {
    // SIGINT is signal 2, hence 128 + 2 = 130.
    return {130,
            "after Ctrl+C (128 + the signal for SIGTERM and SIGHUP; a signal ignored at the "
            "start, as under nohup, stays ignored); nothing half-written is left"};
}

std::string formatCommandNotes(const CommandNotes& notes) {
    std::string text = kExitStatusHeading;
    text += '\n';
    for (const ExitStatusNote& note : notes.exitStatuses) {
        std::string status = std::to_string(note.status);
        // Pads to four columns, with at least one space after the number so that the parser can
        // tell it from the meaning: "2" gets three spaces, "130" gets one.
        status.resize(std::max<std::size_t>(status.size() + 1, 4), ' ');
        text += kIndent + status + note.meaning + '\n';
    }
    text += '\n';
    text += kExampleHeading;
    // The parentheses make a string first; '\n' + kIndent alone would be pointer arithmetic.
    for (const std::string& example : notes.examples) text += '\n' + (kIndent + example);
    return text;
}

std::vector<std::string> exampleLines(const std::string& commandLine, std::size_t width) {
    const std::string next = "    ";
    const std::string continued = " \\";
    // Starts with one empty line so that back() is valid; an empty command line gives that one
    // line back.
    std::vector<std::string> lines(1);
    for (const std::string& word : shellWords(commandLine)) {
        std::string& line = lines.back();
        if (line.empty()) {
            line = word;
        } else if (line.size() + 1 + word.size() + continued.size() > width) {
            // Room for " \" is counted for each added word, even the last, so this never pushes
            // the line past width.
            line += continued;
            lines.push_back(next + word);
        } else {
            line += " " + word;
        }
    }
    return lines;
}

CommandNotes parseCommandNotes(const std::string& footer) {
    CommandNotes notes;
    std::istringstream lines(footer);
    std::string line;
    // The block that indented lines belong to. Any other unindented line ends it, and indented
    // lines outside a block are skipped.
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
            // std::ws drops the padding, so the meaning comes back as it was given.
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
