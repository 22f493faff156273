#include "app/extract/output/atomic_file.h"

#include "archive/abandoned_files.h"
#include "archive/decimal_text.h"
#include "archive/descriptor.h"
#include "archive/file_stream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vork {
namespace {

using Action = StreamError::Action;

[[noreturn]] void fail(Action action, const std::string& path, int error) {
    throw StreamError(action, path, error);
}

constexpr const char* kTemporarySuffix = ".part";

// A hidden name beside finalName that no other writer uses:
// ".NAME.PID.N.part", with the process id and a counter. Shortened, NAME is
// cut so that the hidden name is no longer than the final one and fits
// wherever that fits. Callers create it exclusively, so nothing already there
// is ever followed or overwritten.
std::string temporaryNameFor(const std::string& finalName, bool shortened) {
    static std::atomic<std::uint64_t> counter{0};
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
    return name;
}

// Calls create(name) with fresh temporary names for finalName until it
// succeeds or fails for another reason than the name: taken, or too long
// (then the shortened names are tried). Returns the last name and create's
// error.
std::pair<std::string, int> tryTemporaryNames(
    const std::string& finalName, const std::function<int(const std::string&)>& create) {
    bool shortened = false;
    for (;;) {
        const std::string name = temporaryNameFor(finalName, shortened);
        const int error = create(name);
        if (error == ENAMETOOLONG && !shortened) {
            shortened = true;
        } else if (error != EEXIST) {
            return {name, error};
        }
    }
}

// The opener of an unnamed file may name it through its descriptor since
// Linux 6.10, which spares looking up /proc/self/fd. Older kernels refuse
// that without CAP_DAC_READ_SEARCH (ENOENT or EPERM) and are then asked
// through /proc for the rest of the run.
int linkUnnamed(int fd, int directory, const std::string& name) {
    static std::atomic<bool> throughDescriptor{true};
    if (throughDescriptor) {
        if (::linkat(fd, "", directory, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno != ENOENT && errno != EPERM) return errno;
        throughDescriptor = false;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

// The final name a temporary name ".NAME.PID.N.part" was made for; nothing
// for any other name.
std::optional<std::string_view> finalNameOfTemporary(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kTemporarySuffix)) return std::nullopt;
    name.remove_prefix(1);
    name.remove_suffix(std::string_view(kTemporarySuffix).size());
    const std::size_t counterDot = name.rfind('.');
    if (counterDot == std::string_view::npos || !allDigits(name.substr(counterDot + 1))) {
        return std::nullopt;
    }
    const std::size_t pidDot = name.substr(0, counterDot).rfind('.');
    if (pidDot == std::string_view::npos || pidDot == 0 ||
        !allDigits(name.substr(pidDot + 1, counterDot - pidDot - 1))) {
        return std::nullopt;
    }
    return name.substr(0, pidDot);
}

// Holds a temporary file under an exclusive lock for as long as one of its
// descriptors stays open, which tells clean-ups that it is being written.
void holdAsBeingWritten(int fd) { ::flock(fd, LOCK_EX | LOCK_NB); }

bool unnamedFilesUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR; }

// Why name in directory may not be replaced (see refuseUnreplaceableOutput):
// EISDIR, StreamError::kNotRegularFile, or 0 where it may. A name that
// cannot be looked up is left to the write itself to report.
int reasonNotToReplace(int directory, const std::string& name) {
    struct stat info {};
    if (::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    if (S_ISLNK(info.st_mode) && ::fstatat(directory, name.c_str(), &info, 0) != 0) return 0;
    if (S_ISREG(info.st_mode)) return 0;
    return S_ISDIR(info.st_mode) ? EISDIR : StreamError::kNotRegularFile;
}

}  // namespace

void removeAbandonedTemporaries(const std::string& directory,
                                const std::function<bool(std::string_view)>& isOurs,
                                std::chrono::system_clock::time_point startedAt) {
    removeAbandonedFiles(
        directory,
        [&isOurs](std::string_view name) {
            const auto finalName = finalNameOfTemporary(name);
            return finalName && isOurs(*finalName);
        },
        startedAt);
}

void removeAbandonedTemporariesOf(const std::string& path,
                                  std::chrono::system_clock::time_point startedAt) {
    const std::size_t nameStart = path.rfind('/') + 1;  // 0 without a slash
    const std::string name = path.substr(nameStart);
    removeAbandonedTemporaries(
        path.substr(0, nameStart),
        [&name](std::string_view finalName) { return finalName == name; }, startedAt);
}

OutputDirectory::OutputDirectory(std::string path)
    : path_(std::move(path)),
      fd_(::open(path_.empty() ? "." : path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      openError_(fd_.get() < 0 ? errno : 0) {}

std::string OutputDirectory::pathOf(const std::string& name) const {
    if (path_.empty() || path_.ends_with('/')) return path_ + name;
    return path_ + '/' + name;
}

bool OutputDirectory::write(const std::string& name, std::span<const std::uint8_t> bytes,
                            const std::function<bool()>& abandon) const {
    if (openError_ != 0) fail(Action::Create, pathOf(name), openError_);
    // Closing drops the file while it has no name. File systems that offer
    // unnamed files report write errors in write() itself, not at close.
    const Descriptor file(::openat(fd_.get(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666));
    if (file.get() < 0 && unnamedFilesUnsupported(errno)) {
        return writeThroughTemporaryName(name, bytes, abandon);
    }
    if (file.get() < 0) fail(Action::Create, pathOf(name), errno);
    if (const int error = writeAll(file.get(), bytes)) fail(Action::Write, pathOf(name), error);
    if (abandon()) return false;
    linkIntoPlace(file.get(), name);
    return true;
}

bool OutputDirectory::writeThroughTemporaryName(const std::string& name,
                                                std::span<const std::uint8_t> bytes,
                                                const std::function<bool()>& abandon) const {
    std::string temporary;
    Descriptor file = createTemporary(name, temporary);
    // Keeps the lock while closing reports the file system's errors.
    const Descriptor lock(::dup(file.get()));
    int error = writeAll(file.get(), bytes);
    if (::close(file.release()) != 0 && error == 0) error = errno;
    if (error != 0 || abandon()) {
        remove(temporary);
        if (error != 0) fail(Action::Write, pathOf(name), error);
        return false;
    }
    renameIntoPlace(temporary, name);
    return true;
}

Descriptor OutputDirectory::createTemporary(const std::string& name, std::string& temporary) const {
    if (openError_ != 0) fail(Action::Create, pathOf(name), openError_);
    Descriptor file;
    int openError = 0;
    std::tie(temporary, openError) =
        tryTemporaryNames(name, [this, &file](const std::string& hidden) {
            file = Descriptor(
                ::openat(fd_.get(), hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            return file.get() < 0 ? errno : 0;
        });
    if (file.get() < 0) fail(Action::Create, pathOf(name), openError);
    holdAsBeingWritten(file.get());
    return file;
}

Descriptor OutputDirectory::createUnnamed() const {
    if (openError_ != 0) fail(Action::Create, path_, openError_);
    Descriptor file(::openat(fd_.get(), ".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0600));
    if (file.get() >= 0) return file;
    if (!unnamedFilesUnsupported(errno)) fail(Action::Create, path_, errno);
    std::string temporary;
    file = createTemporary("unnamed", temporary);
    remove(temporary);
    return file;
}

void refuseUnreplaceableOutput(const std::string& path) {
    if (const int reason = reasonNotToReplace(AT_FDCWD, path)) fail(Action::Write, path, reason);
}

void OutputDirectory::renameIntoPlace(const std::string& temporary, const std::string& name) const {
    int error = reasonNotToReplace(fd_.get(), name);
    if (error == 0 && ::renameat(fd_.get(), temporary.c_str(), fd_.get(), name.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        remove(temporary);
        fail(Action::Write, pathOf(name), error);
    }
}

void OutputDirectory::renameIntoFreeName(const std::string& temporary,
                                         const std::string& name) const {
    if (::renameat2(fd_.get(), temporary.c_str(), fd_.get(), name.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        remove(temporary);
        fail(Action::Write, pathOf(name), error);
    }
}

void OutputDirectory::remove(const std::string& temporary) const {
    ::unlinkat(fd_.get(), temporary.c_str(), 0);
}

// Names the complete unnamed file as name: directly when name is free, else
// through a temporary name renamed over the file there.
void OutputDirectory::linkIntoPlace(int file, const std::string& name) const {
    int error = linkUnnamed(file, fd_.get(), name);
    if (error == EEXIST) {
        holdAsBeingWritten(file);
        const auto [temporary, linkError] =
            tryTemporaryNames(name, [this, file](const std::string& hidden) {
                return linkUnnamed(file, fd_.get(), hidden);
            });
        if (linkError == 0) return renameIntoPlace(temporary, name);
        error = linkError;
    }
    if (error != 0) fail(Action::Write, pathOf(name), error);
}

std::pair<OutputDirectory, std::string> OutputDirectory::holding(const std::string& path) {
    const std::size_t nameStart = path.rfind('/') + 1;  // 0 without a slash
    return {OutputDirectory(path.substr(0, nameStart)), path.substr(nameStart)};
}

bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         const std::function<bool()>& abandon) {
    const auto [directory, name] = OutputDirectory::holding(path);
    return directory.write(name, bytes, abandon);
}

bool writeFileThroughTemporaryName(const std::string& path, std::span<const std::uint8_t> bytes,
                                   const std::function<bool()>& abandon) {
    const auto [directory, name] = OutputDirectory::holding(path);
    return directory.writeThroughTemporaryName(name, bytes, abandon);
}

PendingFile::PendingFile(const std::string& path) : PendingFile(OutputDirectory::holding(path)) {}

PendingFile::PendingFile(std::pair<OutputDirectory, std::string> place)
    : directory_(std::move(place.first)),
      name_(std::move(place.second)),
      file_(directory_.createTemporary(name_, temporary_)) {}

PendingFile::~PendingFile() {
    if (file_.get() < 0) return;
    ::close(file_.release());
    directory_.remove(temporary_);
}

void PendingFile::write(std::span<const std::uint8_t> bytes) {
    if (const int error = writeAll(file_.get(), bytes)) {
        fail(Action::Write, directory_.pathOf(name_), error);
    }
}

void PendingFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (const int error = writeAllAt(file_.get(), offset, bytes)) {
        fail(Action::Write, directory_.pathOf(name_), error);
    }
}

void PendingFile::resize(std::uint64_t size) {
    if (::ftruncate(file_.get(), static_cast<off_t>(size)) != 0) {
        fail(Action::Write, directory_.pathOf(name_), errno);
    }
}

void PendingFile::commit(bool replaceExisting) {
    // Keeps the lock while closing reports the file system's errors.
    const Descriptor lock(::dup(file_.get()));
    if (::close(file_.release()) != 0) {
        const int error = errno;
        directory_.remove(temporary_);
        fail(Action::Write, directory_.pathOf(name_), error);
    }
    if (replaceExisting) return directory_.renameIntoPlace(temporary_, name_);
    directory_.renameIntoFreeName(temporary_, name_);
}

}  // namespace vork
