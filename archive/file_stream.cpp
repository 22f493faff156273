#include "archive/file_stream.h"

#include "archive/shown_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vork {
namespace {

using Action = StreamError::Action;

// How often a lock held by another is tried again while it is waited for.
constexpr std::chrono::milliseconds kLockRetryInterval(1);

std::string describe(Action action, const std::string& path, int reason) {
    const char* what = action == Action::Open     ? "Cannot open"
                       : action == Action::Create ? "Cannot create"
                                                  : "Cannot write";
    const std::string why =
        reason == StreamError::kNotRegularFile ? "not a regular file" : std::strerror(reason);
    return std::string(what) + " " + quotedFileName(path) + ": " + why;
}

[[noreturn]] void fail(Action action, const std::string& path, int error) {
    throw StreamError(action, path, error);
}

// Takes the lock (LOCK_SH or LOCK_EX) without waiting longer than wait;
// returns 0 or the error, EBUSY while another holds the file.
int takeLock(int fd, int lock, std::chrono::milliseconds wait) {
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, lock | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        if (std::chrono::steady_clock::now() >= giveUp) return EBUSY;
        std::this_thread::sleep_for(kLockRetryInterval);
    }
}

// Opens path with flags and takes the lock (LOCK_SH or LOCK_EX); returns the
// descriptor and the file's size. Without O_NONBLOCK, opening a FIFO would
// wait for a writer for ever; the flag does nothing to a regular file.
std::pair<Descriptor, std::uint64_t> openLocked(const std::string& path, int flags, int lock,
                                                Action action, bool regularOnly,
                                                std::chrono::milliseconds lockWait) {
    Descriptor file(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666));
    const int fd = file.get();
    if (fd < 0) fail(action, path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) fail(action, path, errno);
    if (S_ISDIR(info.st_mode)) fail(action, path, EISDIR);
    if (regularOnly && !S_ISREG(info.st_mode)) fail(action, path, StreamError::kNotRegularFile);
    if (const int error = takeLock(fd, lock, lockWait)) fail(action, path, error);
    return {std::move(file), static_cast<std::uint64_t>(info.st_size)};
}

off_t seek(int fd, std::uint64_t offset, int whence) {
    return ::lseek(fd, static_cast<off_t>(offset), whence);
}

}  // namespace

StreamError::StreamError(Action action, std::string path, int reason)
    : std::runtime_error(describe(action, path, reason)),
      action_(action),
      path_(std::move(path)),
      reason_(reason) {}

FileStream::FileStream(Descriptor fd, std::string path, std::uint64_t size)
    : fd_(std::move(fd)), path_(std::move(path)), size_(size) {}

FileStream FileStream::openRead(const std::string& path) {
    auto [fd, size] =
        openLocked(path, O_RDONLY, LOCK_SH, Action::Open, true, std::chrono::milliseconds(0));
    return FileStream(std::move(fd), path, size);
}

FileStream FileStream::create(const std::string& path, std::chrono::milliseconds lockWait) {
    auto [fd, size] =
        openLocked(path, O_WRONLY | O_CREAT, LOCK_EX, Action::Create, false, lockWait);
    // An empty file is left as it is: truncating it anyway would make ext4
    // flush the rewritten file at close.
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && size > 0 &&
        ::ftruncate(fd.get(), 0) != 0) {
        fail(Action::Create, path, errno);
    }
    return FileStream(std::move(fd), path, 0);
}

std::size_t FileStream::readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const {
    std::size_t done = 0;
    while (done < dst.size() && offset + done < size_) {
        const ssize_t got = ::pread(fd_.get(), dst.data() + done, dst.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

ByteSource::Extent FileStream::extentAt(std::uint64_t offset) const {
    const off_t data = seek(fd_.get(), offset, SEEK_DATA);
    if (data < 0) {
        // ENXIO: nothing but hole up to the end of the file, unless the file
        // has shrunk below offset since it was opened, which reads short.
        struct stat info {};
        const bool holeToEnd = errno == ENXIO && ::fstat(fd_.get(), &info) == 0 &&
                               static_cast<std::uint64_t>(info.st_size) > offset;
        if (!holeToEnd) return {false, size_};
        return {true, std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), size_)};
    }
    if (static_cast<std::uint64_t>(data) > offset) {
        return {true, std::min<std::uint64_t>(static_cast<std::uint64_t>(data), size_)};
    }
    const off_t hole = seek(fd_.get(), offset, SEEK_HOLE);
    if (hole < 0 || static_cast<std::uint64_t>(hole) <= offset) return {false, size_};
    return {false, std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), size_)};
}

void FileStream::write(std::span<const std::uint8_t> bytes) {
    if (const int error = writeAll(fd_.get(), bytes)) fail(Action::Write, path_, error);
    size_ += bytes.size();
}

void FileStream::close() {
    const int fd = fd_.release();
    if (fd >= 0 && ::close(fd) != 0) fail(Action::Write, path_, errno);
}

}  // namespace vork
