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

// A hidden name beside path that no other writer uses: the process id and a
// counter, created exclusively so nothing already there is ever followed or
// overwritten.
std::string temporaryNameFor(const std::string& path) {
    static std::atomic<std::uint64_t> counter{0};
    const std::filesystem::path target(path);
    return (target.parent_path() / ("." + target.filename().string() + "." +
                                    std::to_string(::getpid()) + "." +
                                    std::to_string(counter++) + ".part"))
        .string();
}

int createExclusive(std::string& temporary, const std::string& path) {
    for (;;) {
        temporary = temporaryNameFor(path);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) fail("Cannot create", path, errno);
    }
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

}  // namespace

bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         const std::function<bool()>& abandon) {
    std::string temporary;
    const int fd = createExclusive(temporary, path);
    int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && abandon()) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail("Cannot write", path, error);
    }
    return true;
}

}  // namespace vork
