#pragma once
// The info command on vork74-extract's command line.

#include "app/extract/info/info_report.h"

namespace CLI {
class App;
}

namespace vork {

struct InfoCommand {
    InfoOptions options;
};

// Adds "info ARCHIVE... [--json]" to app, filling command when parsed.
CLI::App* addInfoCommand(CLI::App& app, InfoCommand& command);

}  // namespace vork
