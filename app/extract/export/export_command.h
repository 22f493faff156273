#pragma once
// The export command on vork74-extract's command line.

#include "app/extract/export/export_options.h"

namespace CLI {
class App;
}

namespace vork {

struct ExportCommand {
    ExportOptions options;  // with no progress line yet
    bool quiet = false;     // -q: no progress line, whatever stderr is
};

// Adds "export ARCHIVE_OR_FOLDER... [-r] [-o DIR] [--hidden | --numbers A-B]
// [-j N] [--format bmp|png] [--background RRGGBB] [--transparent]
// [--skip-existing] [-q]" to app, filling command when parsed. The progress
// line is the caller's to choose (it depends on stderr), once quiet is known.
CLI::App* addExportCommand(CLI::App& app, ExportCommand& command);

}  // namespace vork
