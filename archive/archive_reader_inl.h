/*
 * Holds the per-record and per-tile walks, which hand what they read to a visitor in order. Image
 * records come from the reader's current chunk, refilled when used up. Tiles are taken stretch by
 * stretch: those wholly in a hole become a single visit with a copy count, the others are read
 * through readTileRun, and skip counts the tiles dealt with so far.
 */
#pragma once

#include "archive/little_endian.h"

#include <algorithm>
#include <array>

namespace vork {

inline std::optional<ImageTableReader::Entry> ImageTableReader::next() {
    if (chunkIndex_ == chunkRecords_ && !readChunk()) return std::nullopt;
    const std::uint8_t* p = chunk_.data() + chunkIndex_ * chr::kImageRecordSize;
    // Fits in 32 bits because recordsEnd_ is at most 4294967296.
    const auto number = static_cast<std::uint32_t>(chunkFirst_ + chunkIndex_);
    ++chunkIndex_;
    return Entry{number, {readU32Le(p), readU32Le(p + 4), readU32Le(p + 8)}};
}

template <typename Visit>
void forEachImageRecord(const ByteSource& archive, Visit&& visit, std::uint64_t first,
                        const StopRequest& stop) {
    ImageTableReader table(archive, first, stop);
    while (const auto entry = table.next()) {
        if (!visit(entry->number, entry->record)) return;
    }
}

inline constexpr std::array<std::uint8_t, chr::kTilePixelBytes> kZeroTilePixels{};

// What visit returns is ignored; only stop ends the walk early. A tile's pixels may lie in
// storage, which the next read reuses, so visit must not keep the pointer.
template <typename Visit>
void forEachTile(const ByteSource& archive, const ImageRecord& record, Visit&& visit,
                 const StopRequest& stop) {
    if (tileRangeOverflows(record)) return;
    std::vector<std::uint8_t> storage;
    std::uint64_t skip = 0;
    while (skip < record.tileCount && !(stop && stop())) {
        const std::uint64_t start = tileOffset(std::uint64_t{record.firstTile} + skip);
        if (start >= archive.size()) return;
        const std::uint64_t left = record.tileCount - skip;
        // A range of one stretch is read as it is: asking for holes would
        // cost more than it saves.
        const ByteSource::Extent extent = left <= kTilesPerRead
                                              ? ByteSource::Extent{false, archive.size()}
                                              : archive.extentAt(start);
        // A hole reaching 1000 bytes on holds 3 whole tiles, visited as one with copies 3. The
        // next round starts 220 bytes before its end, finds no whole tile and reads the one across
        // the edge.
        const std::uint64_t wholeTilesInExtent = (extent.end - start) / chr::kTileRecordSize;
        if (extent.hole && wholeTilesInExtent > 0) {
            const std::uint64_t zeros = std::min(wholeTilesInExtent, left);
            visit(TileRun::Tile{0, 0, kZeroTilePixels.data(), chr::kTilePixelBytes, zeros});
            skip += zeros;
            continue;
        }
        // Data reads stop at the next hole, give or take the tile across it.
        const std::uint64_t wanted =
            extent.hole ? 1
                        : std::min(kTilesPerRead, (extent.end - start + chr::kTileRecordSize - 1) /
                                                      chr::kTileRecordSize);
        const TileRun run = readTileRun(archive, record, storage, skip, wanted);
        for (std::size_t t = 0; t < run.size(); ++t) visit(run[t]);
        // readTileRun also stops at the record's count, so only a run shorter than both limits
        // means that the file has ended.
        if (run.size() < std::min(wanted, left)) return;
        skip += run.size();
    }
}

}  // namespace vork
