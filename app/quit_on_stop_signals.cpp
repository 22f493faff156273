#include "app/quit_on_stop_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vork {
namespace {

// A handler may only write to a pipe; the event loop reads the other end.
int signalPipe[2] = {-1, -1};
std::atomic<int> received{0};

extern "C" void noteStopSignal(int signal) {
    received.store(signal);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool ignoredAtStart(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void noteStopSignals() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        if (ignoredAtStart(signal)) continue;
        struct sigaction action {};
        action.sa_handler = noteStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

void quitOnStopSignals(QCoreApplication& application) {
    if (signalPipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
        char byte = 0;
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        // In the window's loop quit closes the window as its close button
        // does. Before that loop has begun quit does nothing; exit ends the
        // loop of a box shown meanwhile, and any opened after it at once.
        QCoreApplication::quit();
        QCoreApplication::exit();
    });
}

int stopSignalReceived() { return received.load(); }

}  // namespace vork
