/*
 * Keeps the first stop signal in one atomic that the handler writes and long-running commands
 * watch. noteStopSignals installs the handler; a command that does not watch later calls
 * leaveStopSignalsToTheirDefault to undo that.
 */
#include "app/extract/cli/stop_signals.h"

#include <csignal>

namespace vork {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "the handler may only touch lock-free atomics");

extern "C" void recordStopSignal(int signal) {
    int none = 0;
    // Only 0 is replaced, so SIGTERM after SIGINT leaves SIGINT recorded.
    stopSignal.compare_exchange_strong(none, signal);
}

bool handlesStopSignal(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == recordStopSignal;
}

bool isIgnored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void noteStopSignals() {
    struct sigaction action {};
    action.sa_handler = recordStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) {
        // Whoever started us ignored it on purpose (nohup, a background job).
        if (!isIgnored(signal)) sigaction(signal, &action, nullptr);
    }
}

const std::atomic<int>& stopSignalNoted() { return stopSignal; }

void leaveStopSignalsToTheirDefault() {
    for (const int signal : kStopSignals) {
        // Signals ignored at the start never got our handler, and so stay ignored.
        if (handlesStopSignal(signal)) std::signal(signal, SIG_DFL);
    }
    // Must follow the loop: with our handler still in place, raising would only record the signal
    // again.
    if (const int noted = stopSignal.load(); noted != 0) std::raise(noted);
}

}  // namespace vork
