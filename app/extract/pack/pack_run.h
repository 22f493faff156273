#pragma once
// Running vork74-extract pack: the pictures read and cut into tiles by
// parallel workers, the new archive written front to back beside its final
// name and put in place once complete.

#include "app/extract/pack/pack_command.h"

#include <atomic>
#include <iosfwd>

namespace vork {

// Writes the new archive as options say, complete under its name or not at
// all. Returns 0 done; 1 with one message on err naming the file at fault
// when an input cannot be read or is refused (colours, shape, numbers), the
// output is a file pack reads or exists without --force, or it cannot be
// written; 128 + the signal once stopSignal turns non-zero. The summary goes
// to out. Every input is only ever read. The hidden temporary copies of the
// output that a killed pack left are removed first
// (removeAbandonedTemporariesOf).
int runPack(const PackOptions& options, std::ostream& out, std::ostream& err,
            const std::atomic<int>& stopSignal);

}  // namespace vork
