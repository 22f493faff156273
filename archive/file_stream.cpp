#include "file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vork {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw StreamError(what + " \"" + path + "\": " + std::strerror(error));
}

[[noreturn]] void closeAndFail(int fd, const std::string& what, const std::string& path,
                               int error) {
    ::close(fd);
    fail(what, path, error);
}

// Opens path with flags and takes the exclusive lock; returns the descriptor
// and the file's size. Without O_NONBLOCK, opening a FIFO would wait for a
// writer for ever; the flag does nothing to a regular file.
std::pair<int, std::uint64_t> openLocked(const std::string& path, int flags, const char* what,
                                         bool regularOnly) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) fail(what, path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) closeAndFail(fd, what, path, errno);
    if (S_ISDIR(info.st_mode)) closeAndFail(fd, what, path, EISDIR);
    if (regularOnly && !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw StreamError(std::string(what) + " \"" + path + "\": not a regular file");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        closeAndFail(fd, what, path, errno == EWOULDBLOCK ? EBUSY : errno);
    }
    return {fd, static_cast<std::uint64_t>(info.st_size)};
}

off_t seek(int fd, std::uint64_t offset, int whence) {
    return ::lseek(fd, static_cast<off_t>(offset), whence);
}

}  // namespace

FileStream::FileStream(int fd, std::string path, std::uint64_t size)
    : fd_(fd), path_(std::move(path)), size_(size) {}

FileStream FileStream::openRead(const std::string& path) {
    const auto [fd, size] = openLocked(path, O_RDONLY, "Cannot open", true);
    return FileStream(fd, path, size);
}

FileStream FileStream::create(const std::string& path) {
    const auto [fd, size] = openLocked(path, O_WRONLY | O_CREAT, "Cannot create", false);
    // An empty file is left as it is: truncating it anyway would make ext4
    // flush the rewritten file at close.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size > 0 && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        fail("Cannot create", path, error);
    }
    return FileStream(fd, path, 0);
}

FileStream::FileStream(FileStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), size_(other.size_) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        size_ = other.size_;
    }
    return *this;
}

FileStream::~FileStream() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FileStream::readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const {
    std::size_t done = 0;
    while (done < dst.size() && offset + done < size_) {
        const ssize_t got =
            ::pread(fd_, dst.data() + done, dst.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

ByteSource::Extent FileStream::extentAt(std::uint64_t offset) const {
    const off_t data = seek(fd_, offset, SEEK_DATA);
    if (data < 0) {
        // ENXIO: nothing but hole up to the end of the file, unless the file
        // has shrunk below offset since it was opened, which reads short.
        struct stat info {};
        const bool holeToEnd = errno == ENXIO && ::fstat(fd_, &info) == 0 &&
                               static_cast<std::uint64_t>(info.st_size) > offset;
        if (!holeToEnd) return {false, size_};
        return {true, std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), size_)};
    }
    if (static_cast<std::uint64_t>(data) > offset) {
        return {true, std::min<std::uint64_t>(static_cast<std::uint64_t>(data), size_)};
    }
    const off_t hole = seek(fd_, offset, SEEK_HOLE);
    if (hole < 0 || static_cast<std::uint64_t>(hole) <= offset) return {false, size_};
    return {false, std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), size_)};
}

void FileStream::write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) fail("Cannot write", path_, put < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(put);
    }
    size_ += done;
}

void FileStream::close() {
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0) fail("Cannot write", path_, errno);
}

}  // namespace vork
