#pragma once
// vork74-extract pack: a new archive from edited pictures, on its own or as
// a base archive with some pictures replaced.

#include "app/extract/pack/pack_input.h"

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace vork {

struct PackOptions {
    std::vector<PackInput> pictures;  // in number order, no number twice
    std::string base;                 // empty: a new archive of the pictures alone
    std::string palette;              // a palette file or an archive; empty: the base's
    bool remap = false;               // map truecolour pictures' colours to the palette
    std::string output;
    bool force = false;   // replace an existing output (never a file pack reads)
    bool append = false;  // every picture given gets new tiles, the base's kept as they are
    bool dryRun = false;  // say what would change, write nothing
    bool json = false;    // report each number as JSON
    unsigned jobs = 1;
    bool quiet = false;  // no summary line
};

struct PackCommand {
    PackOptions options;
};

// Adds "pack [--base ARCHIVE] [--palette FILE] [--remap] [--append]
// [--dry-run] [--json] -o FILE [--force] [-j N] [-q] PICTURE|FOLDER..." to
// app, filling command when parsed. A picture without a number, a folder
// without pictures and a number given twice are usage errors.
CLI::App* addPackCommand(CLI::App& app, PackCommand& command);

}  // namespace vork
