/*
 * Serves small reads from a few cached pages and long runs from one large window, going to the
 * source when neither applies. The const reads change that cached state without a lock. view
 * remembers where it last ended, and only a view starting exactly there refills the window.
 */
#include "app/extract/export/read_ahead_source.h"

#include <algorithm>
#include <cstring>

namespace vork {

ReadAheadSource::ReadAheadSource(const ByteSource& source) : source_(source) {}

const ReadAheadSource::Page& ReadAheadSource::page(std::uint64_t number) const {
    for (const Page& cached : pages_) {
        if (cached.number == number) return cached;
    }
    // Pages are replaced in turn, however recently they were used.
    Page& fresh = pages_[nextToReplace_];
    nextToReplace_ = (nextToReplace_ + 1) % kPages;
    fresh.number = number;
    fresh.length = source_.readAt(number * kPageSize, fresh.bytes);
    return fresh;
}

std::size_t ReadAheadSource::readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const {
    // What passes here fits in a page and so touches at most two.
    if (dst.size() > kPageSize || offset >= size()) return source_.readAt(offset, dst);
    std::size_t done = 0;
    while (done < dst.size()) {
        const std::uint64_t at = offset + done;
        const Page& cached = page(at / kPageSize);
        const std::size_t inPage = at % kPageSize;
        if (cached.length <= inPage) break;
        const std::size_t count = std::min(dst.size() - done, cached.length - inPage);
        std::memcpy(dst.data() + done, cached.bytes.data() + inPage, count);
        done += count;
        // A short page marks the end of the source, so the read ends short too.
        if (cached.length < kPageSize) break;
    }
    return done;
}

std::span<const std::uint8_t> ReadAheadSource::view(std::uint64_t offset, std::size_t length,
                                                    std::vector<std::uint8_t>& storage) const {
    const bool continuesWalk = offset == walkEnd_;
    walkEnd_ = offset + length;
    // Compared by subtraction, so a huge offset or length cannot overflow the sum.
    if (offset >= windowStart_ && offset - windowStart_ <= windowLength_ &&
        length <= windowLength_ - (offset - windowStart_)) {
        return {window_.get() + (offset - windowStart_), length};
    }
    if (!continuesWalk || length > kWindowSize) return source_.view(offset, length, storage);
    // With offset 100000 and the limit at 150000, a view of 2000 bytes reads 50000. Past the limit
    // it still reads its own length.
    const std::uint64_t ahead = readAheadEnd_ > offset ? readAheadEnd_ - offset : 0;
    windowStart_ = offset;
    windowLength_ = source_.readAt(
        offset, {window_.get(), std::clamp<std::uint64_t>(ahead, length, kWindowSize)});
    // This points into the window, so the next refill overwrites it; it is shorter than asked when
    // the source ends early.
    return {window_.get(), std::min(length, windowLength_)};
}

}  // namespace vork
