#pragma once
// Ctrl+C (SIGINT), SIGTERM and SIGHUP ask a running export, sheet or pack to
// stop: the handler only records the signal; the workers finish or drop the
// picture in hand, remove their temporary files and end.

#include <atomic>

namespace vork {

// Records the stop signals from the program's first moment, so that one sent
// while the command line is still read is not lost. A signal ignored when
// the program starts (nohup, a shell's background job) stays ignored.
void noteStopSignals();

// What a command that stops when asked watches: the number of the first
// stop signal noted, 0 until one arrives.
const std::atomic<int>& stopSignalNoted();

// For a command that does not watch: the stop signals take their default
// action again, and one noted already ends the program now, as it would
// have on arrival.
void leaveStopSignalsToTheirDefault();

}  // namespace vork
