#include "app/extract/export/complete_picture.h"

#include "archive/byte_source.h"
#include "archive/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vork {
namespace {

// An open file read where asked, for a format's check.
class DescriptorSource final : public ByteSource {
public:
    DescriptorSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override {
        const ssize_t got = ::pread(fd_, dst.data(), dst.size(), static_cast<off_t>(offset));
        return got < 0 ? 0 : static_cast<std::size_t>(got);
    }
    std::uint64_t size() const override { return size_; }

private:
    int fd_;
    std::uint64_t size_;
};

}  // namespace

bool holdsCompletePicture(const std::string& path, PictureFormat format) {
    // Non-blocking: a FIFO under the name must not hold the export up.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return pictureFormatRow(format).isComplete(
        DescriptorSource(file.get(), static_cast<std::uint64_t>(info.st_size)));
}

}  // namespace vork
