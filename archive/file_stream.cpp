#include "file_stream.h"

#include "shown_text.h"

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
    throw StreamError(what + " " + quotedFileName(path) + ": " + std::strerror(error));
}

// Opens path with flags and takes the lock (LOCK_SH or LOCK_EX); returns the
// descriptor and the file's size. Without O_NONBLOCK, opening a FIFO would
// wait for a writer for ever; the flag does nothing to a regular file.
std::pair<Descriptor, std::uint64_t> openLocked(const std::string& path, int flags, int lock,
                                                const char* what, bool regularOnly) {
    Descriptor file(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666));
    const int fd = file.get();
    if (fd < 0) fail(what, path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) fail(what, path, errno);
    if (S_ISDIR(info.st_mode)) fail(what, path, EISDIR);
    if (regularOnly && !S_ISREG(info.st_mode)) {
        throw StreamError(std::string(what) + " " + quotedFileName(path) + ": not a regular file");
    }
    if (::flock(fd, lock | LOCK_NB) != 0) fail(what, path, errno == EWOULDBLOCK ? EBUSY : errno);
    return {std::move(file), static_cast<std::uint64_t>(info.st_size)};
}

off_t seek(int fd, std::uint64_t offset, int whence) {
    return ::lseek(fd, static_cast<off_t>(offset), whence);
}

}  // namespace

FileStream::FileStream(Descriptor fd, std::string path, std::uint64_t size)
    : fd_(std::move(fd)), path_(std::move(path)), size_(size) {}

FileStream FileStream::openRead(const std::string& path) {
    auto [fd, size] = openLocked(path, O_RDONLY, LOCK_SH, "Cannot open", true);
    return FileStream(std::move(fd), path, size);
}

FileStream FileStream::create(const std::string& path) {
    auto [fd, size] = openLocked(path, O_WRONLY | O_CREAT, LOCK_EX, "Cannot create", false);
    // An empty file is left as it is: truncating it anyway would make ext4
    // flush the rewritten file at close.
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && size > 0 &&
        ::ftruncate(fd.get(), 0) != 0) {
        fail("Cannot create", path, errno);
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
    if (const int error = writeAll(fd_.get(), bytes)) fail("Cannot write", path_, error);
    size_ += bytes.size();
}

void FileStream::close() {
    const int fd = fd_.release();
    if (fd >= 0 && ::close(fd) != 0) fail("Cannot write", path_, errno);
}

}  // namespace vork
