#pragma once
// Writing a character archive front to back: the header, the tile table, the
// palette, the image table and whatever follows it. The header's tile count
// is written last, once the tiles are all out, so that an archive of any size
// is written without holding its tiles.

#include "archive/archive_format.h"
#include "archive/archive_reader.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vork {

struct TileData {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::array<std::uint8_t, chr::kTilePixelBytes> pixels{};  // row by row, top row first
};

// Where an archive's bytes go.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends bytes after what was written so far.
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    // Overwrites bytes already written, from offset on.
    virtual void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    // Appends length zero bytes; a file sink leaves them a hole.
    virtual void skip(std::uint64_t length);
};

class VectorSink final : public ByteSink {
public:
    explicit VectorSink(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void write(std::span<const std::uint8_t> bytes) override;
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

private:
    std::vector<std::uint8_t>& bytes_;
};

// Keeps nothing and counts what is appended: the size an archive would have.
class CountingSink final : public ByteSink {
public:
    void write(std::span<const std::uint8_t> bytes) override { size_ += bytes.size(); }
    void writeAt(std::uint64_t, std::span<const std::uint8_t>) override {}
    void skip(std::uint64_t length) override { size_ += length; }
    std::uint64_t size() const { return size_; }

private:
    std::uint64_t size_ = 0;
};

using ArchiveHeader = std::array<std::uint8_t, chr::kHeaderSize>;

// Call in the order of the file: tiles (appendTileRecords, appendTiles),
// then appendPalette once, then image records and trailing bytes, then
// finish. Tiles and records already out may be rewritten at any time after
// them. Whatever the sink throws passes through.
class ArchiveBuilder {
public:
    // Writes header as it is; its tile count is overwritten by finish().
    ArchiveBuilder(ByteSink& sink, const ArchiveHeader& header);

    // Tile records as another archive holds them, in pieces of any length
    // that add up to whole records before the next appendTiles or
    // appendPalette.
    void appendTileRecords(std::span<const std::uint8_t> records);
    // length bytes of tile records, all zero, as a hole of another archive
    // holds them; the same rule.
    void appendZeroTileRecords(std::uint64_t length);

    // Appends tiles and returns the marked record that shows them. Throws
    // std::length_error when the tile table would pass 4294967295 tiles.
    ImageRecord appendTiles(std::span<const TileData> tiles);

    void appendPalette(const ColorTable& palette);
    void appendImageRecord(const ImageRecord& record);
    // Image records or the bytes after them, kept as they are.
    void appendBytes(std::span<const std::uint8_t> bytes);
    // length zero bytes of the same, as a hole of another archive holds them.
    void appendZeros(std::uint64_t length);

    // Overwrites the 256 pixel bytes of a tile already appended.
    void rewriteTilePixels(std::uint64_t tile, std::span<const std::uint8_t> pixels);
    // Overwrites image record number, which must be out already; only after
    // appendPalette.
    void rewriteImageRecord(std::uint32_t number, const ImageRecord& record);

    // Writes the tile count into the header.
    void finish();

    std::uint64_t tileCount() const { return tileBytes_ / chr::kTileRecordSize; }

private:
    ByteSink& sink_;
    std::uint64_t tileBytes_ = 0;         // the tile table's length so far
    std::uint64_t imageTableOffset_ = 0;  // set by appendPalette
    std::vector<std::uint8_t> buffer_;    // a picture's tile records, kept between pictures
};

}  // namespace vork
