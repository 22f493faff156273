#pragma once
// Small archives and scratch files for the core's tests.

#include "archive/archive_format.h"
#include "archive/byte_source.h"
#include "archive/window_operations.h"
#include "tools/archive_writer.h"
#include "tools/sparse_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vork::testing {

// A tile whose pixel in row i, column j is first + 16 * i + j (mod 256): every
// pixel of a tile differs, so flips and transpositions show.
TileData countingTile(std::uint16_t x, std::uint16_t y, std::uint8_t first = 1);

TileData solidTile(std::uint16_t x, std::uint16_t y, std::uint8_t index);

// Palette entry i is 0xA0000000 | i << 16 | (255 - i) << 8 | i, so the fourth
// byte is carried and red and green differ (red and blue do not).
ColorTable distinctPalette();

// A fresh directory, removed with the fixture.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path(const std::string& name) const { return (root_ / name).string(); }
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::filesystem::path root_;
};

std::vector<std::uint8_t> readBytes(const std::string& path);

// Holds a file under an exclusive lock, as another program writing it would.
class ForeignLock {
public:
    explicit ForeignLock(const std::string& path);
    ~ForeignLock();
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

private:
    int fd_;
};

// The pieces of an archive, for sparse files: a header holding only the tile
// count (zeros after it up to size), one tile record, one marked image record.
std::vector<std::uint8_t> tileCountHeader(std::uint32_t tileCount,
                                          std::size_t size = chr::kHeaderSize);
std::vector<std::uint8_t> tileRecord(const TileData& tile);
std::vector<std::uint8_t> imageRecord(std::uint32_t first, std::uint32_t count);

// Counts what passes through, so a test can tell what a walk cost.
class CountingSource final : public ByteSource {
public:
    explicit CountingSource(const ByteSource& source) : source_(source) {}
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override {
        const std::size_t got = source_.readAt(offset, dst);
        bytesRead += got;
        return got;
    }
    std::uint64_t size() const override { return source_.size(); }
    Extent extentAt(std::uint64_t offset) const override { return source_.extentAt(offset); }

    mutable std::uint64_t bytesRead = 0;

private:
    const ByteSource& source_;
};

// Records what the export does to the window.
class RecordingWindow final : public WindowOperations {
public:
    std::vector<std::string> captions;
    std::vector<std::string> messages;
    bool background = false;
    std::uint32_t color = 0;

    void setCaption(const std::string& text) override { captions.push_back(text); }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    bool userBackgroundOn() const override { return background; }
    TColor backgroundColor() const override { return color; }
};

}  // namespace vork::testing
