#pragma once
// One worker's view of the shared archive. Small reads (the header, the
// palette, image table records, which every picture needs) come from the last
// few 4 KiB pages read. Tile runs come from a window that reads far ahead
// once a worker walks pictures whose tiles follow each other in the file, so
// a run of pictures costs a few large reads instead of one each; a run that
// does not follow the one before reads just itself. Not for sharing between
// threads: each worker has its own.

#include "archive/byte_source.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vork {

class ReadAheadSource final : public ByteSource {
public:
    explicit ReadAheadSource(const ByteSource& source);

    // As the source reads; a page once read is not read again while cached.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override;
    // Out of the window when it holds the bytes; the source's view otherwise.
    std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t length,
                                       std::vector<std::uint8_t>& storage) const override;
    std::uint64_t size() const override { return source_.size(); }
    Extent extentAt(std::uint64_t offset) const override { return source_.extentAt(offset); }

    // Reads ahead no further than end from now on: the walk ends there, and
    // what follows is another worker's to read.
    void limitReadAhead(std::uint64_t end) { readAheadEnd_ = end; }

private:
    static constexpr std::size_t kPageSize = 4096;
    static constexpr std::size_t kPages = 4;
    static constexpr std::size_t kWindowSize = 256 * 1024;

    struct Page {
        std::uint64_t number = UINT64_MAX;
        std::size_t length = 0;  // short at the end of the file
        std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kPageSize);
    };

    const Page& page(std::uint64_t number) const;

    const ByteSource& source_;
    mutable std::array<Page, kPages> pages_;
    mutable std::size_t nextToReplace_ = 0;

    // Left uninitialised: a read fills what is used of it.
    const std::unique_ptr<std::uint8_t[]> window_ =
        std::make_unique_for_overwrite<std::uint8_t[]>(kWindowSize);
    mutable std::uint64_t windowStart_ = 0;
    mutable std::size_t windowLength_ = 0;
    // Where the last view ended: a view that starts there continues a walk.
    mutable std::uint64_t walkEnd_ = UINT64_MAX;
    std::uint64_t readAheadEnd_ = UINT64_MAX;
};

}  // namespace vork
