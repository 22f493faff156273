#include "temp_picture.h"

#include <atomic>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vork {
namespace {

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

}  // namespace

TempPicture::TempPicture(const std::string& sharedPath) : path_(sharedPath) {
    const std::string lockPath = sharedPath + ".lock";
    lock_ = Descriptor(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (lock_.get() < 0) return;
    int locked = 0;
    do {
        locked = ::flock(lock_.get(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK) {
        path_ = ownName(sharedPath);
        ownFile_ = true;
    }
}

TempPicture::~TempPicture() {
    if (!ownFile_) return;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace vork
