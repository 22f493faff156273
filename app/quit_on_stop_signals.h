#pragma once
// A window told to stop by the system (SIGTERM at logout or from kill, SIGHUP
// when its terminal goes, SIGINT from Ctrl+C there) ends as if it were
// closed: the event loop returns and the window's files of its own go with
// it, instead of waiting for the next window to find them abandoned.

class QCoreApplication;

namespace vork {

// Installs the handlers, which note the signal. Called first thing, so that
// no signal ends the program by its default action from then on; a signal
// ignored when the program started (nohup) stays ignored.
void noteStopSignals();

// Makes a noted signal end application's event loops: the window's, and a
// box's shown before the window's loop has begun, which then must not begin
// (stopSignalReceived).
void quitOnStopSignals(QCoreApplication& application);

// The signal noted, or 0.
int stopSignalReceived();

}  // namespace vork
