#pragma once
// vork74-extract's command line as the documents generated from it see it:
// each command with its arguments and options, read off the same option
// parser the program runs, so a document cannot name an option the program
// lacks or miss one it has.

#include "app/extract/cli/command_notes.h"

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace vork {

// What a value is, for a shell to offer, as its name says: .chr archives and
// folders ("FILE.chr"), folders ("DIR"), any file ("FILE"), one of a few
// words (a membership check), or nothing it could guess.
enum class ValueKind { Archive, Directory, File, Choice, Other };

struct ArgumentModel {
    std::vector<std::string> shortNames;  // "-o"; for a positional argument, none
    std::vector<std::string> longNames;   // "--output"; none for a positional argument
    std::string name;                     // a positional argument's, "ARCHIVE"
    std::string description;
    bool takesValue = false;
    std::string valueName;  // "DIR", "FORMAT"
    ValueKind kind = ValueKind::Other;
    std::vector<std::string> choices;   // for ValueKind::Choice
    std::string range;                  // "1 to 1024" for a number that must lie in one
    std::vector<std::string> excludes;  // the options it may not go with, "--numbers"
    bool required = false;
    bool repeated = false;  // a positional argument that takes several values
};

struct CommandModel {
    std::string name;
    std::string description;
    std::vector<ArgumentModel> positionals;  // in order
    std::vector<ArgumentModel> options;      // in the order of --help
    CommandNotes notes;
};

struct ProgramModel {
    std::string name;
    std::string description;
    std::vector<ArgumentModel> options;  // the program's own: --help, --version
    std::vector<CommandModel> commands;
    std::string footer;
};

ProgramModel modelOf(const CLI::App& app);

// "-o, --output", for documents that list an option's names.
std::string joinedNames(const ArgumentModel& option);

}  // namespace vork
