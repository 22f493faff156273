#pragma once
// An archive the page reads in slices, never whole: the user's file stays in
// the browser and is asked for the bytes each read needs. Small reads, which
// are most of them (a header field, a record, a palette, one picture's
// tiles), are served from a few cached blocks, so each block costs the
// browser one read however many pictures share it. A read that walks on past
// the block fetched last, as a run through all the pictures does, fetches the
// blocks after it in the same ask: the browser's cost is mostly per ask. The
// file must read as it did when opened: one that gives fewer bytes than it
// held then was removed, cut short or written anew since, and whatever its
// bytes would make of a picture now is not that picture.

#include "archive/byte_source.h"

#include <cstdint>
#include <functional>
#include <list>
#include <span>
#include <stdexcept>
#include <vector>

namespace vork {

// The file no longer gives the bytes it held when it was opened.
class FileUnreadable : public std::runtime_error {
public:
    FileUnreadable() : std::runtime_error("the file no longer reads as it did when opened") {}
};

// Copies up to dst.size() bytes of the file from offset into dst and returns
// how many it copied: fewer only at the end of the file or when the file
// cannot be read. Never throws.
using SliceReader = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> dst)>;

class SliceSource final : public ByteSource {
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    static constexpr std::size_t kCachedBlocks = 12;
    static constexpr std::size_t kReadAheadBlocks = 8;

    SliceSource(std::uint64_t size, SliceReader read) : size_(size), read_(std::move(read)) {}

    // Short only past size, the file's size when opened. Throws
    // FileUnreadable when the file gives fewer bytes than that.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override;
    std::uint64_t size() const override { return size_; }

    // Bytes asked of the file so far: what reading has cost.
    std::uint64_t bytesFetched() const { return bytesFetched_; }

private:
    // Blocks first, first + 1, ... fetched in one ask.
    struct Run {
        std::uint64_t first;
        std::vector<std::uint8_t> bytes;  // shorter at the end of the file
        std::size_t blocks() const { return (bytes.size() + kBlockSize - 1) / kBlockSize; }
        bool holds(std::uint64_t index) const { return index >= first && index - first < blocks(); }
    };

    // The run that holds block index, fetched when not cached, moved to the
    // front of the cache.
    const Run& runHolding(std::uint64_t index) const;
    // Fills dst from offset, within the file's size; throws FileUnreadable
    // when the file gives less.
    void fetch(std::uint64_t offset, std::span<std::uint8_t> dst) const;

    std::uint64_t size_;
    SliceReader read_;
    mutable std::list<Run> cache_;  // the most recently used first
    mutable std::size_t cachedBlocks_ = 0;
    // The block after the last one fetched; none before the first fetch.
    mutable std::uint64_t nextUnfetched_ = UINT64_MAX;
    mutable std::uint64_t bytesFetched_ = 0;
};

}  // namespace vork
