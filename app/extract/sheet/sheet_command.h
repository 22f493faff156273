#pragma once
// The sheet command on vork74-extract's command line.

#include "app/extract/sheet/sheet_options.h"

namespace CLI {
class App;
}

namespace vork {

struct SheetCommand {
    SheetOptions options;
};

// Pictures are at most 512 pixels on a side: larger cells only add space.
inline constexpr int kLargestSheetCell = 512;

// Adds "sheet ARCHIVE [-o FILE.png] [--cell PIXELS] [--columns N] [--hidden |
// --numbers A-B] [--background RRGGBB] [--transparent]" to app, filling
// command when parsed.
CLI::App* addSheetCommand(CLI::App& app, SheetCommand& command);

}  // namespace vork
