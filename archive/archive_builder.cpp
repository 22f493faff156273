/*
 * Writes an archive from front to back into a ByteSink: header, tile records, palette, image
 * records. The running total of tile bytes gives the next tile's number, the position of the image
 * table and the final tile count. All tiles must therefore be appended before appendPalette, and
 * rewriteImageRecord needs appendPalette to have run. The rewrite methods and finish patch bytes
 * already written.
 */
#include "archive/archive_builder.h"

#include "archive/little_endian.h"

#include <algorithm>
#include <stdexcept>

namespace vork {
namespace {

std::array<std::uint8_t, chr::kImageRecordSize> recordBytes(const ImageRecord& record) {
    std::array<std::uint8_t, chr::kImageRecordSize> bytes;
    writeU32Le(bytes.data(), record.firstTile);
    writeU32Le(bytes.data() + 4, record.tileCount);
    writeU32Le(bytes.data() + 8, record.marker);
    return bytes;
}

}  // namespace

// Writes zeros in blocks of at most 4096 bytes: a length of 10000 goes out as 4096, 4096 and 1808.
void ByteSink::skip(std::uint64_t length) {
    static constexpr std::array<std::uint8_t, 4096> kZeros{};
    for (; length > 0; length -= std::min<std::uint64_t>(length, kZeros.size())) {
        write(std::span(kZeros).first(
            static_cast<std::size_t>(std::min<std::uint64_t>(length, kZeros.size()))));
    }
}

void VectorSink::write(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void VectorSink::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    // The range must lie within bytes already written, as the copy does not grow the vector.
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

ArchiveBuilder::ArchiveBuilder(ByteSink& sink, const ArchiveHeader& header) : sink_(sink) {
    sink_.write(header);
}

void ArchiveBuilder::appendTileRecords(std::span<const std::uint8_t> records) {
    sink_.write(records);
    tileBytes_ += records.size();
}

void ArchiveBuilder::appendZeroTileRecords(std::uint64_t length) {
    sink_.skip(length);
    tileBytes_ += length;
}

ImageRecord ArchiveBuilder::appendTiles(std::span<const TileData> tiles) {
    // Checked before anything is written, so a refused call leaves the sink unchanged; the limit
    // also keeps the casts below from losing bits.
    if (tileCount() + tiles.size() > UINT32_MAX) {
        throw std::length_error("the archive would hold more than 4294967295 tiles");
    }
    buffer_.clear();
    for (const TileData& tile : tiles) {
        appendU16Le(buffer_, tile.x);
        appendU16Le(buffer_, tile.y);
        buffer_.insert(buffer_.end(), tile.pixels.begin(), tile.pixels.end());
    }
    // Must be built before the tiles are appended, which raises the count: with 10 tiles present
    // and 3 given, the record says first tile 10, count 3.
    const ImageRecord record{static_cast<std::uint32_t>(tileCount()),
                             static_cast<std::uint32_t>(tiles.size()), chr::ImageMarker};
    appendTileRecords(buffer_);
    return record;
}

void ArchiveBuilder::appendPalette(const ColorTable& palette) {
    std::array<std::uint8_t, chr::kPaletteSize> bytes;
    for (int i = 0; i < chr::kPaletteEntries; ++i) writeU32Le(bytes.data() + 4 * i, palette[i]);
    sink_.write(bytes);
    // The image table begins right after the palette, and rewriteImageRecord measures from here.
    imageTableOffset_ = tileOffset(tileCount()) + chr::kPaletteSize;
}

void ArchiveBuilder::appendImageRecord(const ImageRecord& record) {
    sink_.write(recordBytes(record));
}

void ArchiveBuilder::appendBytes(std::span<const std::uint8_t> bytes) { sink_.write(bytes); }

void ArchiveBuilder::appendZeros(std::uint64_t length) { sink_.skip(length); }

void ArchiveBuilder::rewriteTilePixels(std::uint64_t tile, std::span<const std::uint8_t> pixels) {
    // Skips the tile's header, so its x and y stay as written.
    sink_.writeAt(tileOffset(tile) + chr::kTileHeaderSize, pixels);
}

void ArchiveBuilder::rewriteImageRecord(std::uint32_t number, const ImageRecord& record) {
    sink_.writeAt(imageTableOffset_ + chr::kImageRecordSize * number, recordBytes(record));
}

void ArchiveBuilder::finish() {
    std::array<std::uint8_t, 4> count;
    writeU32Le(count.data(), static_cast<std::uint32_t>(tileCount()));
    sink_.writeAt(chr::kTileCountOffset, count);
}

}  // namespace vork
