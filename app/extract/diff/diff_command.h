#pragma once
// vork74-extract diff: what two archives show differently.

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace vork {

struct DiffOptions {
    std::string first;
    std::string second;
    bool hidden = false;  // every marked record, also past the counted run
    bool json = false;
};

struct DiffCommand {
    DiffOptions options;
};

// Adds "diff A.chr B.chr [--hidden] [--json]" to app, filling command when
// parsed.
CLI::App* addDiffCommand(CLI::App& app, DiffCommand& command);

// Exit statuses as cmp and diff give them.
inline constexpr int kArchivesSame = 0;
inline constexpr int kArchivesDiffer = 1;
inline constexpr int kDiffTrouble = 2;

}  // namespace vork
