#include "cli/stop_signals.h"

#include <csignal>

namespace vork {
namespace {

std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "the handler may only touch lock-free atomics");

extern "C" void recordStopSignal(int signal) { stopSignal = signal; }

bool isIgnored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

const std::atomic<int>& installStopSignals() {
    struct sigaction action {};
    action.sa_handler = recordStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // Whoever started us ignored it on purpose (nohup, a background job).
        if (!isIgnored(signal)) sigaction(signal, &action, nullptr);
    }
    return stopSignal;
}

}  // namespace vork
