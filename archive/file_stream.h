#pragma once
// Files under non-blocking advisory locks: a file read is held under a shared
// lock, so readers never keep each other out, and a file written under an
// exclusive one. A file that another program holds exclusively cannot be
// opened, and nobody can lock a file for writing while we read it.

#include "archive/byte_source.h"
#include "archive/descriptor.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace vork {

// A file could not be opened, created or written. what() names the file and
// the reason in English; a front end in another language builds its own text
// from action(), path() and reason().
class StreamError : public std::runtime_error {
public:
    enum class Action { Open, Create, Write };
    // reason() of a file refused because it is no regular file (a FIFO, a
    // device), which is no error of the system's.
    static constexpr int kNotRegularFile = -1;
    // EBUSY as reason() means that another holds the file locked.
    StreamError(Action action, std::string path, int reason);

    Action action() const { return action_; }
    const std::string& path() const { return path_; }
    // The system's error number (errno), or kNotRegularFile.
    int reason() const { return reason_; }

private:
    Action action_;
    std::string path_;
    int reason_;
};

class FileStream final : public ByteSource {
public:
    // Opens an existing regular file for reading; anything else (a FIFO, a
    // device, a directory) is refused at once. Throws StreamError.
    static FileStream openRead(const std::string& path);

    // Creates the file, or empties it if it exists, for writing. The file is
    // emptied only once the lock is held. A lock held by another is waited
    // for up to lockWait, blocking, before the file counts as held. Throws
    // StreamError.
    static FileStream create(const std::string& path,
                             std::chrono::milliseconds lockWait = std::chrono::milliseconds(0));

    FileStream(FileStream&& other) noexcept = default;
    FileStream& operator=(FileStream&& other) noexcept = default;

    // Short at the end of the file; errors read as the end. Never throws.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override;
    std::uint64_t size() const override { return size_; }
    // Holes as the file system reports them; changes the descriptor's file
    // position, which reads do not use.
    Extent extentAt(std::uint64_t offset) const override;

    // Writes all of bytes at the current end of what was written so far.
    // Throws StreamError naming the file when the system refuses (disk full).
    void write(std::span<const std::uint8_t> bytes);

    // Closes the file, reporting a failure to flush it. Throws StreamError.
    void close();

    const std::string& path() const { return path_; }

private:
    FileStream(Descriptor fd, std::string path, std::uint64_t size);

    Descriptor fd_;
    std::string path_;
    std::uint64_t size_ = 0;
};

}  // namespace vork
