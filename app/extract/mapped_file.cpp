#include "mapped_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/mman.h>

namespace vork {

MappedFile MappedFile::openRead(const std::string& path) {
    FileStream file = FileStream::openRead(path);
    if (file.size() == 0) return MappedFile(std::move(file), {});
    void* address = ::mmap(nullptr, file.size(), PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
    if (address == MAP_FAILED) {
        throw StreamError("Cannot open \"" + path + "\": " + std::strerror(errno));
    }
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(address),
                                              file.size());
    return MappedFile(std::move(file), bytes);
}

MappedFile::MappedFile(FileStream file, std::span<const std::uint8_t> bytes)
    : file_(std::move(file)), bytes_(bytes) {}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : file_(std::move(other.file_)), bytes_(std::exchange(other.bytes_, {})) {}

MappedFile::~MappedFile() {
    if (!bytes_.empty()) ::munmap(const_cast<std::uint8_t*>(bytes_.data()), bytes_.size());
}

}  // namespace vork
