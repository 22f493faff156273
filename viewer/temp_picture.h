#pragma once
// The temporary picture of one window: every picture the window shows goes
// through this file. A window alone uses the program's shared name
// (temp.bmp) as it always has; a window that finds another window of the
// program using that name takes a file of its own in the same folder
// (temp-PID-N.bmp), and removes it when it closes, so several windows run
// side by side.
//
// A window uses a name while it holds an exclusive advisory lock on the lock
// file beside it (temp.bmp.lock, temp-PID-N.bmp.lock) for its whole life. The
// lock is taken without waiting, so it fails only while another live window
// holds it, and the lock of a window that died went with its process. The
// shared lock file is left in place: removing it would let two windows lock
// two different files of one name. A window's own lock file is made afresh,
// and goes with its picture: those a killed window left, which nobody holds
// locked, are removed by the next window that starts (removeAbandonedFiles).

#include "archive/descriptor.h"

#include <string>

namespace vork {

class TempPicture {
public:
    // sharedPath is the program's temp.bmp. Where the lock file cannot be
    // created (the folder is missing or not writable) the window uses the
    // shared name, whose export then reports the folder's fault.
    explicit TempPicture(const std::string& sharedPath);
    // Removes a file of the window's own and its lock file; the shared file
    // is left for the next window.
    ~TempPicture();
    TempPicture(const TempPicture&) = delete;
    TempPicture& operator=(const TempPicture&) = delete;

    const std::string& path() const { return path_; }

private:
    // Takes a fresh name of the window's own and locks its lock file.
    void takeOwnName(const std::string& sharedPath);

    Descriptor lock_;
    std::string path_;
    bool ownFile_ = false;
};

}  // namespace vork
