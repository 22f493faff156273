#include "export/complete_picture.h"

#include "bmp_encoder.h"
#include "descriptor.h"
#include "little_endian.h"

#include <array>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vork {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// An empty IEND chunk: its length, its type and its CRC.
constexpr std::array<std::uint8_t, 12> kPngEnd = {0,   0,   0,    0,    'I',  'E',
                                                  'N', 'D', 0xAE, 0x42, 0x60, 0x82};

template <std::size_t N>
bool readsAs(int fd, off_t offset, const std::array<std::uint8_t, N>& expected) {
    std::array<std::uint8_t, N> bytes{};
    return ::pread(fd, bytes.data(), N, offset) == static_cast<ssize_t>(N) && bytes == expected;
}

bool isCompleteBmp(int fd, off_t size) {
    std::array<std::uint8_t, 6> header{};
    if (size < kBmpPixelDataOffset || ::pread(fd, header.data(), header.size(), 0) != 6) {
        return false;
    }
    return header[0] == 'B' && header[1] == 'M' && readU32Le(header.data() + 2) == size;
}

bool isCompletePng(int fd, off_t size) {
    return size >= static_cast<off_t>(kPngSignature.size() + kPngEnd.size()) &&
           readsAs(fd, 0, kPngSignature) &&
           readsAs(fd, size - static_cast<off_t>(kPngEnd.size()), kPngEnd);
}

}  // namespace

bool holdsCompletePicture(const std::string& path, PictureFormat format) {
    // Non-blocking: a FIFO under the name must not hold the export up.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return format == PictureFormat::Bmp ? isCompleteBmp(file.get(), info.st_size)
                                        : isCompletePng(file.get(), info.st_size);
}

}  // namespace vork
