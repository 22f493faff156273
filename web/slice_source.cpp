/*
 * Serves reads of the file from a least-recently-used list of block runs. Large reads go straight
 * to the reader callback; smaller ones are pieced together run by run. Both paths end in one fetch
 * that counts bytes and throws when the file gives too few.
 */
#include "web/slice_source.h"

#include <algorithm>
#include <cstring>

namespace vork {

void SliceSource::fetch(std::uint64_t offset, std::span<std::uint8_t> dst) const {
    const std::size_t got = read_(offset, dst);
    // Counted before the check, so a short read still adds what it gave.
    bytesFetched_ += got;
    if (got < dst.size()) throw FileUnreadable();
}

const SliceSource::Run& SliceSource::runHolding(std::uint64_t index) const {
    const auto cached = std::find_if(cache_.begin(), cache_.end(),
                                     [index](const Run& run) { return run.holds(index); });
    if (cached != cache_.end()) {
        cache_.splice(cache_.begin(), cache_, cached);
        return cache_.front();
    }
    // After block 4 alone is fetched, a miss on block 5 asks for 5 to 12.
    const std::size_t blocks = index == nextUnfetched_ ? kReadAheadBlocks : 1;
    // Room is made before fetching, so a throw leaves the count matching the list.
    while (!cache_.empty() && cachedBlocks_ + blocks > kCachedBlocks) {
        cachedBlocks_ -= cache_.back().blocks();
        cache_.pop_back();
    }
    const std::uint64_t start = index * kBlockSize;
    // readAt keeps start below size_, so the subtraction can't wrap.
    std::vector<std::uint8_t> bytes(std::min<std::uint64_t>(blocks * kBlockSize, size_ - start));
    fetch(start, bytes);
    cache_.push_front({index, std::move(bytes)});
    cachedBlocks_ += cache_.front().blocks();
    nextUnfetched_ = index + blocks;
    return cache_.front();
}

std::size_t SliceSource::readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const {
    if (offset >= size_) return 0;
    const std::size_t wanted = std::min<std::uint64_t>(dst.size(), size_ - offset);
    // A read as large as a block gains nothing from the cache.
    if (wanted >= kBlockSize) {
        fetch(offset, dst.first(wanted));
        return wanted;
    }
    std::size_t copied = 0;
    while (copied < wanted) {
        const std::uint64_t at = offset + copied;
        // Use this reference before the next call, which may evict its run.
        const Run& run = runHolding(at / kBlockSize);
        const std::uint64_t within = at - run.first * kBlockSize;
        const std::size_t count =
            std::min<std::uint64_t>(wanted - copied, run.bytes.size() - within);
        std::memcpy(dst.data() + copied, run.bytes.data() + within, count);
        copied += count;
    }
    return copied;
}

}  // namespace vork
