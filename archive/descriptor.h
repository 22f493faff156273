#pragma once
// An open file descriptor with one owner, and the write loop that every
// writer of the program goes through.

#include <cstdint>
#include <span>

namespace vork {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return fd_; }
    // Hands the descriptor to the caller, who closes it, and so sees whether
    // closing fails.
    int release() noexcept;

private:
    int fd_;
};

// Writes all of bytes, going on after interruptions. Returns 0, or the
// error (ENOSPC when the system writes nothing).
int writeAll(int fd, std::span<const std::uint8_t> bytes);
// The same at offset, leaving the file position alone.
int writeAllAt(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes);

}  // namespace vork
