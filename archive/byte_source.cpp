/*
 * Both views clamp a request to the bytes that exist, so the returned length is what tells a
 * caller of a short read. The general one goes through readAt into the caller's storage, while the
 * in-memory one hands out a slice of its own bytes and copies nothing.
 */
#include "archive/byte_source.h"

#include <algorithm>
#include <cstring>

namespace vork {

std::span<const std::uint8_t> ByteSource::view(std::uint64_t offset, std::size_t length,
                                               std::vector<std::uint8_t>& storage) const {
    // Only grown, never shrunk: a kept storage is not cleared again.
    if (storage.size() < length) storage.resize(length);
    return {storage.data(), readAt(offset, {storage.data(), length})};
}

std::size_t MemorySource::readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const {
    if (offset >= bytes_.size()) return 0;
    // The subtraction cannot wrap, as offset is below the size here: with 10 bytes held, offset 8
    // and a 4-byte dst give min(4, 2) = 2.
    const std::size_t count = std::min<std::uint64_t>(dst.size(), bytes_.size() - offset);
    std::memcpy(dst.data(), bytes_.data() + offset, count);
    return count;
}

std::span<const std::uint8_t> MemorySource::view(std::uint64_t offset, std::size_t length,
                                                 std::vector<std::uint8_t>&) const {
    if (offset >= bytes_.size()) return {};
    return bytes_.subspan(offset, std::min<std::uint64_t>(length, bytes_.size() - offset));
}

}  // namespace vork
