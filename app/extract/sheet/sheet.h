#pragma once
// vork74-extract sheet: every selected picture of an archive on one PNG, in a
// grid of cells, each picture's number under it.

#include "color.h"
#include "picture_number_rules.h"

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace vork {

struct SheetOptions {
    std::string archive;
    std::string output;  // empty: <archive name>_sheet.png beside the archive; "-": stdout
    int cell = 128;      // the square each picture fits in
    int columns = 0;     // 0: a sheet about as wide as it is tall
    // --hidden: every marked record, also past the counted run
    bool allMarkedRecords = false;
    std::optional<NumberRange> numbers;
    std::optional<TColor> background;  // for palette entry 0
    bool transparent = false;          // index 0 and the sheet's ground see-through
};

// Draws the counted pictures (every marked record with allMarkedRecords, or the
// records of numbers that hold a picture) in number order, left to right and
// top to bottom, on a ground of palette entry 0, and writes the PNG a row of
// cells at a time, put in place only when complete; temporary files a killed
// run left for it are removed first (removeAbandonedTemporariesOf). Returns
// 0; 1 with one message on err when no picture is selected or the output is
// the archive itself (nothing is written), a file cannot be opened or
// written, or the columns asked for make the sheet too wide; 128 + the
// signal number when stopSignal turned non-zero.
int runSheet(const SheetOptions& options, std::ostream& err, const std::atomic<int>& stopSignal);

}  // namespace vork
