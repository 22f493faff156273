#pragma once
// Running vork74-extract diff and reporting what differs, as text or JSON.

#include "app/extract/diff/diff_command.h"
#include "archive/archive_comparison.h"

#include <iosfwd>

namespace vork {

// Compares the archives and prints the differences to out, after a line for
// each archive cut short before its image table: nothing when they show the
// same and neither is cut short. Returns kArchivesSame, kArchivesDiffer, or
// kDiffTrouble with one message on err naming an archive that cannot be
// opened.
int runDiff(const DiffOptions& options, std::ostream& out, std::ostream& err);

// The report of comparison; the archives by the names the user gave.
void printDiffText(std::ostream& out, const ArchiveComparison& comparison,
                   const DiffOptions& options);
void printDiffJson(std::ostream& out, const ArchiveComparison& comparison,
                   const DiffOptions& options);

}  // namespace vork
