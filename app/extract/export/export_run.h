#pragma once
// vork74-extract export: every selected picture of one or more archives as a
// file of its own, written by parallel workers that share the pictures of
// all archives.

#include "app/extract/export/export_options.h"

#include <atomic>
#include <iosfwd>

namespace vork {

// Returns the exit status: 0 done (also when pictures are damaged, a folder
// holds no archive or an archive found in a folder yields no picture); 1
// when an archive named itself yields no picture (its tile table does not
// fit in the file, it holds none, or none of the numbers asked for holds
// one; each archive that yields none is named in a warning); 1, with nothing
// written, when the output directory is missing or no directory (checked
// first), when two archives would write the same file names (one message
// naming both) or when an archive of the run is one of the files it would
// write; 1 when an archive cannot be opened (named on err and skipped; the
// others are exported), when an archive is cut short during the export (its
// lost pictures named in a warning), or when a file cannot be created or
// written (one message on err naming it; the export stops); 128 + the
// signal number when stopSignal turned non-zero (Ctrl+C gives 130).
// Warnings and the progress line go to err, the closing summary line to
// out. In every case no temporary file is left and no final name holds a
// partial picture; hidden temporary files that killed runs left for this
// run's pictures are removed (removeAbandonedTemporaries), each output
// folder scanned once.
int runExport(const ExportOptions& options, std::ostream& out, std::ostream& err,
              const std::atomic<int>& stopSignal);

}  // namespace vork
