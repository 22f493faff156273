#include "atomic_file.h"

#include "descriptor.h"
#include "file_stream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <tuple>
#include <utility>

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

constexpr const char* kTemporarySuffix = ".part";

// A hidden name beside path that no other writer uses: ".NAME.PID.N.part",
// with the process id and a counter. Shortened, NAME is cut so that the
// hidden name is no longer than the final one and fits wherever that fits.
// Callers create it exclusively, so nothing already there is ever followed or
// overwritten.
std::string temporaryNameFor(const std::string& path, bool shortened) {
    static std::atomic<std::uint64_t> counter{0};
    const std::filesystem::path target(path);
    const std::string finalName = target.filename().string();
    std::string tail = ".";
    tail += std::to_string(::getpid());
    tail += '.';
    tail += std::to_string(counter++);
    tail += kTemporarySuffix;
    const std::size_t kept = shortened
                                 ? finalName.size() - std::min(finalName.size(), tail.size() + 1)
                                 : finalName.size();
    std::string name = ".";
    name.append(finalName, 0, kept);
    name += tail;
    return (target.parent_path() / name).string();
}

// Calls create(name) with fresh temporary names for path until it succeeds
// or fails for another reason than the name: taken, or too long (then the
// shortened names are tried). Returns the last name and create's error.
std::pair<std::string, int> createTemporary(const std::string& path,
                                            const std::function<int(const std::string&)>& create) {
    bool shortened = false;
    for (;;) {
        const std::string name = temporaryNameFor(path, shortened);
        const int error = create(name);
        if (error == ENAMETOOLONG && !shortened) {
            shortened = true;
        } else if (error != EEXIST) {
            return {name, error};
        }
    }
}

// Puts the complete file named temporary in place of path.
void renameIntoPlace(const std::string& temporary, const std::string& path) {
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail("Cannot write", path, error);
    }
}

// The opener of an unnamed file may name it through its descriptor since
// Linux 6.10, which spares looking up /proc/self/fd. Older kernels refuse
// that without CAP_DAC_READ_SEARCH (ENOENT or EPERM) and are then asked
// through /proc for the rest of the run.
int linkUnnamed(int fd, const std::string& name) {
    static std::atomic<bool> throughDescriptor{true};
    if (throughDescriptor) {
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno != ENOENT && errno != EPERM) return errno;
        throughDescriptor = false;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                            : errno;
}

// Names the complete unnamed file fd path: directly when path is free, else
// through a temporary name renamed over the file there.
void linkIntoPlace(int fd, const std::string& path) {
    int error = linkUnnamed(fd, path);
    if (error == EEXIST) {
        const auto [temporary, linkError] =
            createTemporary(path, [fd](const std::string& name) { return linkUnnamed(fd, name); });
        if (linkError == 0) return renameIntoPlace(temporary, path);
        error = linkError;
    }
    if (error != 0) fail("Cannot write", path, error);
}

bool isNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in a temporary name made for a final name that starts with
// namePrefix (or, shortened, a part of it); 0 for any other name.
pid_t temporaryOwner(std::string_view name, std::string_view namePrefix) {
    if (!name.starts_with('.') || !name.ends_with(kTemporarySuffix)) return 0;
    name.remove_prefix(1);
    name.remove_suffix(std::string_view(kTemporarySuffix).size());
    const std::size_t counterDot = name.rfind('.');
    if (counterDot == std::string_view::npos || counterDot == 0 ||
        !isNumber(name.substr(counterDot + 1))) {
        return 0;
    }
    const std::size_t pidDot = name.rfind('.', counterDot - 1);
    if (pidDot == std::string_view::npos) return 0;
    const std::string_view pid = name.substr(pidDot + 1, counterDot - pidDot - 1);
    const std::string_view finalName = name.substr(0, pidDot);
    if (!isNumber(pid) || pid.size() > 9) return 0;
    if (!finalName.starts_with(namePrefix) && !namePrefix.starts_with(finalName)) return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

bool processEnded(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

bool unnamedFilesUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR; }

}  // namespace

void removeLeftoverTemporaries(const std::string& directory, const std::string& namePrefix) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const pid_t owner = temporaryOwner(entry->path().filename().string(), namePrefix);
        if (owner > 0 && processEnded(owner)) ::unlink(entry->path().c_str());
    }
}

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

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {
    int openError = 0;
    std::tie(temporary_, openError) = createTemporary(path_, [this](const std::string& name) {
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd_ < 0 ? errno : 0;
    });
    if (fd_ < 0) fail("Cannot create", path_, openError);
}

PendingFile::~PendingFile() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporary_.c_str());
}

void PendingFile::write(std::span<const std::uint8_t> bytes) {
    if (const int error = writeAll(fd_, bytes)) fail("Cannot write", path_, error);
}

void PendingFile::commit() {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        fail("Cannot write", path_, error);
    }
    renameIntoPlace(temporary_, path_);
}

bool writeFileThroughTemporaryName(const std::string& path, std::span<const std::uint8_t> bytes,
                                   const std::function<bool()>& abandon) {
    int fd = -1;
    const auto [temporary, openError] = createTemporary(path, [&fd](const std::string& name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd < 0 ? errno : 0;
    });
    if (fd < 0) fail("Cannot create", path, openError);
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
