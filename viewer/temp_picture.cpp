#include "viewer/temp_picture.h"

#include "archive/abandoned_files.h"
#include "archive/decimal_text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vork {
namespace {

constexpr std::string_view kLockSuffix = ".lock";

std::string lockPathOf(const std::string& picture) { return picture + std::string(kLockSuffix); }

// Windows of one process share its id, so each also counts.
std::string ownName(const std::string& sharedPath) {
    static std::atomic<int> windowsOfThisProcess{0};
    const std::filesystem::path shared(sharedPath);
    std::string name = shared.stem().string();
    name += '-';
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(++windowsOfThisProcess);
    name += shared.extension().string();
    return (shared.parent_path() / name).string();
}

// Whether name is the lock file of a window's own picture made from the
// shared name stem + extension: "stem-PID-N" + extension + ".lock".
bool isOwnLockName(std::string_view name, std::string_view stem, std::string_view extension) {
    const std::string tail = std::string(extension) + std::string(kLockSuffix);
    if (!name.starts_with(stem) || !name.ends_with(tail)) return false;
    name.remove_prefix(stem.size());
    name.remove_suffix(tail.size());
    if (!name.starts_with('-')) return false;
    name.remove_prefix(1);
    const std::size_t dash = name.find('-');
    return dash != std::string_view::npos && allDigits(name.substr(0, dash)) &&
           allDigits(name.substr(dash + 1));
}

// The pictures and lock files of windows killed before startedAt.
void removeAbandonedOwnFiles(const std::string& sharedPath,
                             std::chrono::system_clock::time_point startedAt) {
    const std::filesystem::path shared(sharedPath);
    const std::string stem = shared.stem().string();
    const std::string extension = shared.extension().string();
    removeAbandonedFiles(
        shared.parent_path().string(),
        [&](std::string_view name) { return isOwnLockName(name, stem, extension); }, startedAt,
        [](std::string_view lockName) {
            return std::string(lockName.substr(0, lockName.size() - kLockSuffix.size()));
        });
}

int lockWithoutWaiting(int fd) {
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    return locked;
}

}  // namespace

TempPicture::TempPicture(const std::string& sharedPath) : path_(sharedPath) {
    removeAbandonedOwnFiles(sharedPath, std::chrono::system_clock::now());
    lock_ = Descriptor(::open(lockPathOf(sharedPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (lock_.get() < 0) return;
    if (lockWithoutWaiting(lock_.get()) != 0 && errno == EWOULDBLOCK) takeOwnName(sharedPath);
}

// The lock file is made exclusively, so a name that a killed window left and
// nobody has cleared yet is never taken over; the next one is tried. Where no
// lock file can be made the name is used without one, as a window alone
// uses the shared name.
void TempPicture::takeOwnName(const std::string& sharedPath) {
    ownFile_ = true;
    for (;;) {
        path_ = ownName(sharedPath);
        lock_ = Descriptor(
            ::open(lockPathOf(path_).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (lock_.get() >= 0) {
            lockWithoutWaiting(lock_.get());
            return;
        }
        if (errno != EEXIST) return;
    }
}

// The picture goes before its lock file, so no picture is ever left without
// the lock file that lets a later window clear it.
TempPicture::~TempPicture() {
    if (!ownFile_) return;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    if (lock_.get() >= 0) std::filesystem::remove(lockPathOf(path_), ignored);
}

}  // namespace vork
