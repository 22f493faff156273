#pragma once
// An archive opened without sharing, as FileStream::openRead opens it, and
// mapped read-only: the workers of an export read it from memory, so the file
// is read once however many pictures it holds. Every residentBudget bytes read
// the mapping lets go of its pages (later reads fetch them again from the
// page cache), so the process's resident size stays bounded however large the
// archive is.

#include "byte_source.h"
#include "file_stream.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

namespace vork {

class MappedFile final : public ByteSource {
public:
    static constexpr std::uint64_t kDefaultResidentBudget = std::uint64_t{16} << 20;

    // Throws StreamError naming the file when it cannot be opened or mapped.
    static MappedFile openRead(const std::string& path,
                               std::uint64_t residentBudget = kDefaultResidentBudget);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() override;

    // Safe from several threads at once.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override;
    std::uint64_t size() const override { return bytes_.size(); }

private:
    MappedFile(FileStream file, std::span<const std::uint8_t> bytes, std::uint64_t residentBudget);

    FileStream file_;  // keeps the lock while the mapping lives
    std::span<const std::uint8_t> bytes_;
    std::uint64_t residentBudget_;
    mutable std::atomic<std::uint64_t> bytesSinceRelease_{0};
};

}  // namespace vork
