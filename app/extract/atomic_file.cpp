#include "atomic_file.h"

#include "file_stream.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace vork {
namespace {

[[noreturn]] void fail(const char* what, const std::string& path, int error) {
    throw StreamError(std::string(what) + " \"" + path + "\": " + std::strerror(error));
}

std::string directoryOf(const std::string& path) {
    const std::filesystem::path directory = std::filesystem::path(path).parent_path();
    return directory.empty() ? std::string(".") : directory.string();
}

// A hidden name beside path that no other writer uses: the process id and a
// counter. Callers create it exclusively, so nothing already there is ever
// followed or overwritten.
std::string temporaryNameFor(const std::string& path) {
    static std::atomic<std::uint64_t> counter{0};
    const std::filesystem::path target(path);
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(counter++);
    name += ".part";
    return (target.parent_path() / name).string();
}

// 0 when all bytes are written, else the error.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return put < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(put);
    }
    return 0;
}

// Puts the complete file named temporary in place of path.
void renameIntoPlace(const std::string& temporary, const std::string& path) {
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail("Cannot write", path, error);
    }
}

int linkUnnamed(int fd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                            : errno;
}

// Names the complete unnamed file fd path: directly when path is free, else
// through a temporary name renamed over the file there.
void linkIntoPlace(int fd, const std::string& path) {
    int error = linkUnnamed(fd, path);
    if (error == EEXIST) {
        std::string temporary;
        do {
            temporary = temporaryNameFor(path);
            error = linkUnnamed(fd, temporary);
        } while (error == EEXIST);
        if (error == 0) return renameIntoPlace(temporary, path);
    }
    if (error != 0) fail("Cannot write", path, error);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

bool unnamedFilesUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR; }

}  // namespace

bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         const std::function<bool()>& abandon) {
    // Closing drops the file while it has no name. File systems that offer
    // unnamed files report write errors in write() itself, not at close.
    const Descriptor file(
        ::open(directoryOf(path).c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666));
    if (file.get() < 0 && unnamedFilesUnsupported(errno)) {
        return writeFileThroughTemporaryName(path, bytes, abandon);
    }
    if (file.get() < 0) fail("Cannot create", path, errno);
    if (const int error = writeAll(file.get(), bytes)) fail("Cannot write", path, error);
    if (abandon()) return false;
    linkIntoPlace(file.get(), path);
    return true;
}

bool writeFileThroughTemporaryName(const std::string& path, std::span<const std::uint8_t> bytes,
                                   const std::function<bool()>& abandon) {
    std::string temporary;
    int fd = -1;
    do {
        temporary = temporaryNameFor(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) fail("Cannot create", path, errno);
    int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0 || abandon()) {
        ::unlink(temporary.c_str());
        if (error != 0) fail("Cannot write", path, error);
        return false;
    }
    renameIntoPlace(temporary, path);
    return true;
}

}  // namespace vork
