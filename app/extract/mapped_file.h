#pragma once
// An archive opened without sharing, as FileStream::openRead opens it, and
// mapped read-only: the workers of an export read it from memory, so the file
// is read once however many pictures it holds, and the kernel keeps only the
// pages in use rather than a copy of the whole file.

#include "byte_source.h"
#include "file_stream.h"

#include <cstdint>
#include <span>
#include <string>

namespace vork {

class MappedFile final : public ByteSource {
public:
    // Throws StreamError naming the file when it cannot be opened or mapped.
    static MappedFile openRead(const std::string& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() override;

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override {
        return MemorySource(bytes_).readAt(offset, dst);
    }
    std::uint64_t size() const override { return bytes_.size(); }

private:
    MappedFile(FileStream file, std::span<const std::uint8_t> bytes);

    FileStream file_;  // keeps the lock while the mapping lives
    std::span<const std::uint8_t> bytes_;
};

}  // namespace vork
