#include "archive_builder.h"

#include "little_endian.h"

#include <algorithm>
#include <stdexcept>

namespace vork {

void VectorSink::write(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void VectorSink::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

ArchiveBuilder::ArchiveBuilder(ByteSink& sink, const ArchiveHeader& header) : sink_(sink) {
    sink_.write(header);
}

void ArchiveBuilder::appendTileRecords(std::span<const std::uint8_t> records) {
    sink_.write(records);
    tileCount_ += records.size() / kTileRecordSize;
}

ImageRecord ArchiveBuilder::appendTiles(std::span<const TileData> tiles) {
    if (tileCount_ + tiles.size() > UINT32_MAX) {
        throw std::length_error("the archive would hold more than 4294967295 tiles");
    }
    buffer_.clear();
    for (const TileData& tile : tiles) {
        appendU16Le(buffer_, tile.x);
        appendU16Le(buffer_, tile.y);
        buffer_.insert(buffer_.end(), tile.pixels.begin(), tile.pixels.end());
    }
    const ImageRecord record{static_cast<std::uint32_t>(tileCount_),
                             static_cast<std::uint32_t>(tiles.size()), ImageMarker};
    appendTileRecords(buffer_);
    return record;
}

void ArchiveBuilder::appendPalette(const ColorTable& palette) {
    std::array<std::uint8_t, kPaletteSize> bytes;
    for (int i = 0; i < kPaletteEntries; ++i) writeU32Le(bytes.data() + 4 * i, palette[i]);
    sink_.write(bytes);
}

void ArchiveBuilder::appendImageRecord(const ImageRecord& record) {
    std::array<std::uint8_t, kImageRecordSize> bytes;
    writeU32Le(bytes.data(), record.firstTile);
    writeU32Le(bytes.data() + 4, record.tileCount);
    writeU32Le(bytes.data() + 8, record.marker);
    sink_.write(bytes);
}

void ArchiveBuilder::appendBytes(std::span<const std::uint8_t> bytes) { sink_.write(bytes); }

void ArchiveBuilder::finish() {
    std::array<std::uint8_t, 4> count;
    writeU32Le(count.data(), static_cast<std::uint32_t>(tileCount_));
    sink_.writeAt(kTileCountOffset, count);
}

}  // namespace vork
