#include "cli/stop_signals.h"

#include <csignal>

namespace vork {
namespace {

std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "the handler may only touch lock-free atomics");

extern "C" void recordStopSignal(int signal) { stopSignal = signal; }

}  // namespace

const std::atomic<int>& installStopSignals() {
    struct sigaction action {};
    action.sa_handler = recordStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    return stopSignal;
}

}  // namespace vork
