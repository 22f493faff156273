#pragma once
// Random-access read-only bytes: an open file or a block of memory.

#include <cstdint>
#include <span>
#include <vector>

namespace vork {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Copies up to dst.size() bytes from offset into dst and returns how many
    // were copied: fewer at the end of the data, 0 past it. Never throws but
    // where a source says otherwise.
    virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const = 0;

    virtual std::uint64_t size() const = 0;

    // The bytes offset .. offset + length, fewer at the end of the data:
    // where the source already holds them in memory, or else read into
    // storage, which the caller keeps from one call to the next so that a
    // read allocates nothing. Valid until the next call on this source or a
    // change to storage. Never throws but for lack of memory.
    virtual std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t length,
                                               std::vector<std::uint8_t>& storage) const;

    // The stretch that starts at offset (< size()): either data, or a hole of
    // a sparse file, which reads as zeros without costing a read. end is where
    // the stretch stops, at most size(). Sources without holes are all data.
    struct Extent {
        bool hole = false;
        std::uint64_t end = 0;
    };
    virtual Extent extentAt(std::uint64_t) const { return {false, size()}; }
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override;
    std::uint64_t size() const override { return bytes_.size(); }
    // The bytes themselves, storage untouched.
    std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t length,
                                       std::vector<std::uint8_t>& storage) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace vork
