/*
 * Walks a directory and unlinks the candidates that no living writer holds locked.
 * removeAbandonedFiles opens the folder once and hands each accepted name to removeIfAbandoned,
 * which works relative to that descriptor and checks type, age, lock and identity before removing.
 * Failures are not reported.
 */
#include "archive/abandoned_files.h"

#include "archive/descriptor.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vork {
namespace {

std::chrono::system_clock::time_point lastChange(const struct stat& info) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) +
            std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

// A lock we get means the writer is gone. The lock is kept until the names
// are removed, so no other clearer acts on the same file meanwhile.
void removeIfAbandoned(int directory, const std::string& name,
                       std::chrono::system_clock::time_point startedAt,
                       const std::string& companion) {
    // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps a FIFO from blocking the
    // open.
    const Descriptor file(
        ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    // The lock is tried last, so only a regular file that is old enough is ever locked; LOCK_NB
    // gives up at once when a writer holds it.
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        lastChange(opened) >= startedAt || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    // The name may have passed to another file since the open; equal device and inode numbers show
    // that it still means the locked one.
    struct stat named {};
    if (::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
        return;
    }
    // If the run stops between the two removals, the main name remains for a later clearing to
    // find.
    if (!companion.empty()) ::unlinkat(directory, companion.c_str(), 0);
    ::unlinkat(directory, name.c_str(), 0);
}

}  // namespace

void removeAbandonedFiles(const std::string& directory,
                          const std::function<bool(std::string_view)>& isCandidate,
                          std::chrono::system_clock::time_point startedAt,
                          const std::function<std::string(std::string_view)>& companionOf) {
    const std::string folderPath = directory.empty() ? "." : directory;
    const Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folderPath, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!isCandidate(name)) continue;
        removeIfAbandoned(folder.get(), name, startedAt, companionOf ? companionOf(name) : "");
    }
}

}  // namespace vork
