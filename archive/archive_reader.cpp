#include "archive_reader.h"

#include "little_endian.h"

#include <algorithm>
#include <array>

namespace vork {

std::optional<std::uint32_t> readTileCount(const ByteSource& archive) {
    std::array<std::uint8_t, 4> field{};
    if (archive.readAt(kTileCountOffset, field) != field.size()) return std::nullopt;
    return readU32Le(field.data());
}

void readPalette(const ByteSource& archive, std::uint32_t tileCount, ColorTable& palette) {
    std::array<std::uint8_t, kPaletteSize> bytes;
    if (archive.readAt(paletteOffset(tileCount), bytes) < bytes.size()) {
        // Cut short by the end of the file: read again over the palette's own
        // bytes, which those the file lacks keep.
        for (int i = 0; i < kPaletteEntries; ++i) writeU32Le(bytes.data() + 4 * i, palette[i]);
        archive.readAt(paletteOffset(tileCount), bytes);
    }
    for (int i = 0; i < kPaletteEntries; ++i) palette[i] = readU32Le(bytes.data() + 4 * i);
}

ImageRecord readImageRecord(const ByteSource& archive, std::uint32_t tileCount,
                            std::uint32_t number) {
    std::array<std::uint8_t, kImageRecordSize> bytes{};
    if (archive.readAt(imageRecordOffset(tileCount, number), bytes) != bytes.size()) return {};
    return {readU32Le(bytes.data()), readU32Le(bytes.data() + 4), readU32Le(bytes.data() + 8)};
}

std::int32_t countMarkedRun(const ByteSource& archive) {
    std::int32_t count = 0;
    forEachImageRecord(archive, [&count](std::uint32_t, const ImageRecord& record) {
        if (!record.holdsPicture() || count == INT32_MAX) return false;
        ++count;
        return true;
    });
    return count;
}

bool tileRangeOverflows(const ImageRecord& record) {
    return record.tileCount != 0 &&
           std::uint64_t{record.firstTile} + record.tileCount - 1 > UINT32_MAX;
}

TileRun readTileRun(const ByteSource& archive, const ImageRecord& record,
                    std::vector<std::uint8_t>& storage, std::uint64_t skip,
                    std::uint64_t maxTiles) {
    const std::uint64_t first = record.firstTile;
    const std::uint64_t count = record.tileCount;
    if (tileRangeOverflows(record) || skip >= count) return {};
    const std::uint64_t wanted = std::min(count - skip, maxTiles);
    const std::uint64_t start = tileOffset(first + skip);
    if (start >= archive.size()) return {};
    const std::uint64_t length = std::min(wanted * kTileRecordSize, archive.size() - start);
    return TileRun(archive.view(start, length, storage));
}

}  // namespace vork
