#pragma once
// A window told to stop by the system (SIGTERM at logout or from kill, SIGHUP
// when its terminal goes, SIGINT from Ctrl+C there) ends as if it were
// closed: the event loop returns and the window's files of its own go with
// it, instead of waiting for the next window to find them abandoned.

class QCoreApplication;

namespace vork {

// Makes those signals quit application's event loops; a signal ignored when
// the program started (nohup) stays ignored.
void quitOnStopSignals(QCoreApplication& application);

// The signal that ended the event loop, or 0.
int stopSignalReceived();

}  // namespace vork
