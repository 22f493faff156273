#pragma once
// An archive the page reads in slices, never whole: the user's file stays in
// the browser and is asked for the bytes each read needs. Small reads, which
// are most of them (a header field, a record, a palette, one picture's
// tiles), are served from a few cached blocks, so each block costs the
// browser one read however many pictures share it.

#include "byte_source.h"

#include <cstdint>
#include <functional>
#include <list>
#include <span>
#include <vector>

namespace vork {

// Copies up to dst.size() bytes of the file from offset into dst and returns
// how many it copied: fewer only at the end of the file or when the file
// cannot be read. Never throws.
using SliceReader = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> dst)>;

class SliceSource final : public ByteSource {
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    static constexpr std::size_t kCachedBlocks = 8;

    SliceSource(std::uint64_t size, SliceReader read) : size_(size), read_(std::move(read)) {}

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override;
    std::uint64_t size() const override { return size_; }

    // Bytes asked of the file so far: what reading has cost.
    std::uint64_t bytesFetched() const { return bytesFetched_; }

private:
    struct Block {
        std::uint64_t index;
        std::vector<std::uint8_t> bytes;  // shorter than kBlockSize at the end of the file
    };

    // The block, fetched when not cached, moved to the front of the cache.
    const Block& block(std::uint64_t index) const;
    std::size_t fetch(std::uint64_t offset, std::span<std::uint8_t> dst) const;

    std::uint64_t size_;
    SliceReader read_;
    mutable std::list<Block> cache_;  // the most recently used first
    mutable std::uint64_t bytesFetched_ = 0;
};

}  // namespace vork
