#include "slice_source.h"

#include <algorithm>
#include <cstring>

namespace vork {

std::size_t SliceSource::fetch(std::uint64_t offset, std::span<std::uint8_t> dst) const {
    const std::size_t got = read_(offset, dst);
    bytesFetched_ += got;
    return got;
}

const SliceSource::Block& SliceSource::block(std::uint64_t index) const {
    const auto cached = std::find_if(cache_.begin(), cache_.end(),
                                     [index](const Block& b) { return b.index == index; });
    if (cached != cache_.end()) {
        cache_.splice(cache_.begin(), cache_, cached);
        return cache_.front();
    }
    if (cache_.size() == kCachedBlocks) cache_.pop_back();
    const std::uint64_t start = index * kBlockSize;
    std::vector<std::uint8_t> bytes(std::min<std::uint64_t>(kBlockSize, size_ - start));
    bytes.resize(fetch(start, bytes));
    cache_.push_front({index, std::move(bytes)});
    return cache_.front();
}

std::size_t SliceSource::readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const {
    if (offset >= size_) return 0;
    const std::size_t wanted = std::min<std::uint64_t>(dst.size(), size_ - offset);
    // A read as large as a block gains nothing from the cache.
    if (wanted >= kBlockSize) return fetch(offset, dst.first(wanted));
    std::size_t copied = 0;
    while (copied < wanted) {
        const std::uint64_t at = offset + copied;
        const Block& b = block(at / kBlockSize);
        const std::size_t within = static_cast<std::size_t>(at % kBlockSize);
        if (within >= b.bytes.size()) break;  // the file could not be read this far
        const std::size_t count = std::min(wanted - copied, b.bytes.size() - within);
        std::memcpy(dst.data() + copied, b.bytes.data() + within, count);
        copied += count;
    }
    return copied;
}

}  // namespace vork
