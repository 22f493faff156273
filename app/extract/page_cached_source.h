#pragma once
// One worker's view of the shared archive that keeps the last few 4 KiB pages
// it read: the header, the palette and the image table records that every
// picture needs then cost no read of their own, while tile runs, which are
// larger than a page, go straight to the archive. Not for sharing between
// threads: each worker has its own.

#include "byte_source.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vork {

class PageCachedSource final : public ByteSource {
public:
    explicit PageCachedSource(const ByteSource& source);

    // As the source reads; a page once read is not read again while cached.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override;
    std::uint64_t size() const override { return source_.size(); }
    Extent extentAt(std::uint64_t offset) const override { return source_.extentAt(offset); }

private:
    static constexpr std::size_t kPageSize = 4096;
    static constexpr std::size_t kPages = 4;

    struct Page {
        std::uint64_t number = UINT64_MAX;
        std::size_t length = 0;  // short at the end of the file
        std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kPageSize);
    };

    const Page& page(std::uint64_t number) const;

    const ByteSource& source_;
    mutable std::array<Page, kPages> pages_;
    mutable std::size_t nextToReplace_ = 0;
};

}  // namespace vork
