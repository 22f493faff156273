#pragma once

#include "little_endian.h"

#include <array>

namespace vork {

template <typename Visit>
void forEachImageRecord(const ByteSource& archive, Visit&& visit) {
    const auto tileCount = readTileCount(archive);
    if (!tileCount) return;
    constexpr std::size_t kRecordsPerChunk = 4096;
    std::vector<std::uint8_t> chunk(kRecordsPerChunk * kImageRecordSize);
    std::uint64_t offset = imageTableOffset(*tileCount);
    std::uint64_t number = 0;
    while (number <= UINT32_MAX) {
        const std::size_t got = archive.readAt(offset, chunk);
        const std::size_t records = got / kImageRecordSize;
        for (std::size_t i = 0; i < records && number <= UINT32_MAX; ++i, ++number) {
            const std::uint8_t* p = chunk.data() + i * kImageRecordSize;
            const ImageRecord record{readU32Le(p), readU32Le(p + 4), readU32Le(p + 8)};
            if (!visit(static_cast<std::uint32_t>(number), record)) return;
        }
        if (got < chunk.size()) return;
        offset += got;
    }
}

template <typename Visit>
void forEachTile(const ByteSource& archive, const ImageRecord& record, Visit&& visit) {
    for (std::uint64_t skip = 0; skip < record.tileCount; skip += kTilesPerRead) {
        const TileRun run = readTileRun(archive, record, skip);
        for (std::size_t t = 0; t < run.size(); ++t) visit(run[t]);
        if (run.size() < kTilesPerRead) return;
    }
}

}  // namespace vork
