/*
 * Makes tiles, palettes, archive pieces and scratch files for tests to read back. A tile record is
 * cut out of an archive that encodeArchive wrote, while headers and image records are written
 * field by field. Directories and locks last as long as the objects that hold them.
 */
#include "tests/support/archive_fixtures.h"

#include "archive/little_endian.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vork::testing {

TileData countingTile(std::uint16_t x, std::uint16_t y, std::uint8_t first) {
    TileData tile{x, y, {}};
    for (std::size_t i = 0; i < tile.pixels.size(); ++i) {
        tile.pixels[i] = static_cast<std::uint8_t>(first + i);
    }
    return tile;
}

TileData solidTile(std::uint16_t x, std::uint16_t y, std::uint8_t index) {
    TileData tile{x, y, {}};
    tile.pixels.fill(index);
    return tile;
}

ColorTable distinctPalette() {
    ColorTable palette{};
    for (std::uint32_t i = 0; i < palette.size(); ++i) {
        // Each part stays in its own byte while i is at most 255: entry 2 is 0xA002FD02.
        palette[i] = 0xA0000000u | (i << 16) | ((255 - i) << 8) | i;
    }
    return palette;
}

ScratchDir::ScratchDir() {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() / ("vork-test-" + std::to_string(random()));
    std::filesystem::create_directories(root_);
}

ScratchDir::~ScratchDir() {
    // The error_code overload reports a failed removal without throwing, which would end the
    // process from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string ScratchDir::write(const std::string& name,
                              const std::vector<std::uint8_t>& bytes) const {
    const std::string file = path(name);
    writeFile(file, bytes);
    return file;
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

ForeignLock::ForeignLock(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    // LOCK_NB makes a file locked elsewhere fail at once instead of blocking. flock ties the lock
    // to this open, so another open of the same file conflicts even within the test process.
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        throw std::runtime_error("cannot lock " + path);
    }
}

ForeignLock::~ForeignLock() { ::close(fd_); }

std::vector<std::uint8_t> tileCountHeader(std::uint32_t tileCount, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // size must leave room for the four bytes at kTileCountOffset.
    writeU32Le(bytes.data() + chr::kTileCountOffset, tileCount);
    return bytes;
}

std::vector<std::uint8_t> tileRecord(const TileData& tile) {
    ArchiveContents contents;
    contents.tiles = {tile};
    const auto bytes = encodeArchive(contents);
    // Record 0 ends where record 1 would start.
    return {bytes.begin() + tileOffset(0), bytes.begin() + tileOffset(1)};
}

std::vector<std::uint8_t> imageRecord(std::uint32_t first, std::uint32_t count) {
    std::vector<std::uint8_t> bytes(chr::kImageRecordSize);
    writeU32Le(bytes.data(), first);
    writeU32Le(bytes.data() + 4, count);
    writeU32Le(bytes.data() + 8, chr::ImageMarker);
    return bytes;
}

}  // namespace vork::testing
