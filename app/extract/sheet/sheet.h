#pragma once
// vork74-extract sheet: every selected picture of an archive on one PNG, in a
// grid of cells, each picture's number under it.

#include "app/extract/sheet/sheet_options.h"

#include <atomic>
#include <iosfwd>

namespace vork {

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
