#pragma once
// Writing a character archive front to back: the header, the tile table, the
// palette, the image table and whatever follows it. The header's tile count
// is written last, once the tiles are all out, so that an archive of any size
// is written without holding its tiles.

#include "archive_format.h"
#include "archive_reader.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vork {

struct TileData {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::array<std::uint8_t, kTilePixelBytes> pixels{};  // row by row, top row first
};

// Where an archive's bytes go.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends bytes after what was written so far.
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    // Overwrites bytes already written, from offset on.
    virtual void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
};

class VectorSink final : public ByteSink {
public:
    explicit VectorSink(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void write(std::span<const std::uint8_t> bytes) override;
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

private:
    std::vector<std::uint8_t>& bytes_;
};

using ArchiveHeader = std::array<std::uint8_t, kHeaderSize>;

// Call in the order of the file: tiles (appendTileRecords, appendPicture),
// then appendPalette once, then image records and trailing bytes, then
// finish. Whatever the sink throws passes through.
class ArchiveBuilder {
public:
    // Writes header as it is; its tile count is overwritten by finish().
    ArchiveBuilder(ByteSink& sink, const ArchiveHeader& header);

    // Whole tile records as another archive holds them; records.size() is a
    // multiple of 260.
    void appendTileRecords(std::span<const std::uint8_t> records);

    // Appends tiles and returns the marked record that shows them. Throws
    // std::length_error when the tile table would pass 4294967295 tiles.
    ImageRecord appendTiles(std::span<const TileData> tiles);

    void appendPalette(const ColorTable& palette);
    void appendImageRecord(const ImageRecord& record);
    // Bytes after the image table, kept as they are.
    void appendBytes(std::span<const std::uint8_t> bytes);

    // Writes the tile count into the header.
    void finish();

    std::uint64_t tileCount() const { return tileCount_; }

private:
    ByteSink& sink_;
    std::uint64_t tileCount_ = 0;
    std::vector<std::uint8_t> buffer_;  // a picture's tile records, kept between pictures
};

}  // namespace vork
