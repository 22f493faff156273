#pragma once
// vork74-extract export: every selected picture of one or more archives as a
// file of its own, written by parallel workers that share the pictures of
// all archives.

#include "options.h"

#include <atomic>
#include <iosfwd>

namespace vork {

// Returns the exit status: 0 done (also when an archive holds no picture or
// damaged ones, or a folder none); 1 when two archives would write the same
// file names (one message naming both; nothing is written), when an archive
// cannot be opened (named on err and skipped; the others are exported), or
// when a file cannot be created or written (one message on err naming it;
// the export stops); 128 + the signal number when
// stopSignal turned non-zero (Ctrl+C gives 130). Warnings and the progress
// line go to err, the closing summary line to out. In every case no
// temporary file is left and no final name holds a partial picture.
int runExport(const ExportOptions& options, std::ostream& out, std::ostream& err,
              const std::atomic<int>& stopSignal);

}  // namespace vork
