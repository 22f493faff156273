#pragma once
// Ctrl+C (SIGINT), SIGTERM and SIGHUP ask a running export to stop: the
// handler only records the signal; the workers finish or drop the picture in
// hand, remove their temporary files and end.

#include <atomic>

namespace vork {

// Installs the handlers for the signals this process does not ignore: one
// ignored when the command starts (nohup, a shell's background job) stays
// ignored. The value returned turns to the signal's number when one arrives
// (0 until then).
const std::atomic<int>& installStopSignals();

}  // namespace vork
