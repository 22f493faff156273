#pragma once
// A new archive's bytes on their way into a SeekableOutputFile, gathered into large
// writes (an image table is written twelve bytes at a time), and its runs of
// zeros copied from a base's holes left holes.

#include "app/extract/output/output_file.h"
#include "archive/archive_builder.h"

#include <cstdint>
#include <vector>

namespace vork {

class ArchiveFileSink final : public ByteSink {
public:
    explicit ArchiveFileSink(SeekableOutputFile& file) : file_(file) {}

    void write(std::span<const std::uint8_t> bytes) override;
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    void skip(std::uint64_t length) override;
    // Writes what is gathered and gives the file its whole size, a hole at
    // its end included. Throws as SeekableOutputFile does.
    void finish();
    // The bytes appended so far: the file's size.
    std::uint64_t written() const { return written_; }

private:
    void flush();

    SeekableOutputFile& file_;
    std::vector<std::uint8_t> gathered_;
    std::uint64_t gatheredAt_ = 0;  // where the gathered bytes go
    std::uint64_t written_ = 0;
};

}  // namespace vork
