#pragma once
// The viewer's command line: --help, --version and the archive to open.

#include <optional>
#include <string>
#include <vector>

namespace vork {

struct ViewerCommandLine {
    enum class Action { Open, ShowHelp, ShowVersion, Fail };
    Action action = Action::Open;
    std::string archive;               // the first non-option argument, empty when none
    std::vector<std::string> ignored;  // the non-option arguments after it
    std::string text;                  // what to print: the help, the version or the error
};

// Parses argv (the program name first), before the window system has taken
// its own options (-platform NAME, -display DISPLAY, ...) out of it: they
// and their values are passed over. --help wins over --version, and both
// over errors. The archive keeps its bytes exactly, whatever their encoding.
ViewerCommandLine parseViewerCommandLine(int argc, const char* const* argv);

// A line for stderr when archive names nothing the window can open: not
// empty, not the hidden-mode keyword and not an existing file.
std::optional<std::string> missingArchiveNotice(const std::string& archive);

// A line for stderr for each argument after the first: the window opens one
// archive at start.
std::string ignoredArgumentsNotice(const std::vector<std::string>& ignored);

// The one line for stderr when no window system can be reached; display is
// the DISPLAY variable's value, empty when it is not set.
std::string noDisplayNotice(const std::string& display);

}  // namespace vork
