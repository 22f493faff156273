/*
 * Serves reads from a read-only mapping of a whole file and counts the bytes copied. Once the
 * count reaches the budget, readAt() starts it again and drops the mapped pages. The object owns
 * the mapping and unmaps it when destroyed.
 */
#include "mapped_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/mman.h>

namespace vork {

MappedFile MappedFile::openRead(const std::string& path, std::uint64_t residentBudget) {
    FileStream file = FileStream::openRead(path);
    // mmap refuses a length of zero, so an empty file gets an empty span and no mapping.
    if (file.size() == 0) return MappedFile(std::move(file), {}, residentBudget);
    void* address = ::mmap(nullptr, file.size(), PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
    if (address == MAP_FAILED) {
        throw StreamError("Cannot open \"" + path + "\": " + std::strerror(errno));
    }
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(address),
                                              file.size());
    return MappedFile(std::move(file), bytes, residentBudget);
}

MappedFile::MappedFile(FileStream file, std::span<const std::uint8_t> bytes,
                       std::uint64_t residentBudget)
    : file_(std::move(file)), bytes_(bytes), residentBudget_(residentBudget) {}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : file_(std::move(other.file_)),
      bytes_(std::exchange(other.bytes_, {})),
      residentBudget_(other.residentBudget_),
      bytesSinceRelease_(other.bytesSinceRelease_.load()) {}

MappedFile::~MappedFile() {
    if (!bytes_.empty()) ::munmap(const_cast<std::uint8_t*>(bytes_.data()), bytes_.size());
}

std::size_t MappedFile::readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const {
    const std::size_t copied = MemorySource(bytes_).readAt(offset, dst);
    // fetch_add returns the count before this read, hence the second addition. With a budget of
    // 100, a count of 90 and 10 bytes copied, this read releases the pages.
    if (bytesSinceRelease_.fetch_add(copied) + copied >= residentBudget_) {
        bytesSinceRelease_ = 0;
        // The pages were never written, so dropping them loses nothing: the
        // next read maps them again from the file.
        ::madvise(const_cast<std::uint8_t*>(bytes_.data()), bytes_.size(), MADV_DONTNEED);
    }
    return copied;
}

}  // namespace vork
