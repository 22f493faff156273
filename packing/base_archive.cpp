/*
 * Reads the fixed parts of an existing archive, finds the records that a new tile table would
 * disturb, and copies the tile and image tables into a builder. readBaseArchive comes first, since
 * its tile and record counts give the offsets for the rest. The two scans only read the image
 * table and need their number lists sorted, because they look numbers up by binary search. Both
 * copies share one helper, which passes data on in pieces and holes as bare lengths. Neither copy
 * writes the header or the palette, which stay with the caller.
 */
#include "packing/base_archive.h"

#include <algorithm>

namespace vork {
namespace {

constexpr std::size_t kCopyChunk = 1 << 20;

// Testing stop before calling it lets a caller pass an empty request, which then never stops the
// work.
bool asked(const StopRequest& stop) { return stop && stop(); }

// Hands the bytes from .. to of source to data a piece at a time, and each
// hole among them to hole as its length, unread.
template <typename Data, typename Hole>
void copyKeepingHoles(const ByteSource& source, std::uint64_t from, std::uint64_t to, Data&& data,
                      Hole&& hole, const StopRequest& stop) {
    std::vector<std::uint8_t> chunk;
    for (std::uint64_t at = from; at < to && !asked(stop);) {
        const ByteSource::Extent extent = source.extentAt(at);
        // An extent that does not end past at is taken to run to the end of the range, so that
        // each round moves forward.
        const std::uint64_t end = extent.end > at ? std::min(extent.end, to) : to;
        if (extent.hole) {
            hole(end - at);
            at = end;
            continue;
        }
        // The step is the size set in this round: 2.5 MiB go out as 1, 1 and 0.5 MiB.
        for (; at < end && !asked(stop); at += chunk.size()) {
            chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, end - at)));
            // Thrown before data sees the chunk, so that bytes the read did not fill never reach
            // the builder.
            if (source.readAt(at, chunk) != chunk.size()) throw ShrunkArchive();
            data(std::span<const std::uint8_t>(chunk));
        }
    }
}

}  // namespace

BaseArchive readBaseArchive(const ByteSource& source) {
    const auto tileCount = readTileCount(source);
    if (!tileCount) throw ShortArchive(source.size(), std::nullopt);
    // Besides the palette, this check protects the unsigned subtraction for records below, which
    // would wrap for a shorter source.
    if (source.size() < imageTableOffset(*tileCount)) throw ShortArchive(source.size(), tileCount);
    // The result refers to source without owning it, so source must outlive it.
    BaseArchive base{source, *tileCount};
    source.readAt(0, base.header);
    readPalette(source, base.tileCount, base.palette);
    base.records = (source.size() - imageTableOffset(base.tileCount)) / chr::kImageRecordSize;
    return base;
}

std::vector<std::uint32_t> recordsReachingPastTiles(const BaseArchive& base,
                                                    const std::vector<std::uint32_t>& replaced) {
    std::vector<std::uint32_t> numbers;
    forEachImageRecord(base.source, [&](std::uint32_t number, const ImageRecord& record) {
        // With 100 tiles, a record of 3 tiles from 98 ends at 101 and reaches past; one of 2 tiles
        // ends at 100 and does not.
        const bool reachesPast =
            record.holdsPicture() && record.tileCount != 0 && !tileRangeOverflows(record) &&
            std::uint64_t{record.firstTile} + record.tileCount > base.tileCount;
        if (reachesPast && !std::binary_search(replaced.begin(), replaced.end(), number)) {
            numbers.push_back(number);
        }
        return true;
    });
    return numbers;
}

// Walks up from 0 while each number holds a picture or is in marked. If the base has pictures at
// 0, 1 and 3 and marked is 2 and 4, the walk gets to 4 and the loop after it, past the table's
// end, to 5; with nothing marked the run ends at 2.
std::uint64_t countedRunWith(const BaseArchive& base, const std::vector<std::uint32_t>& marked) {
    const auto isMarked = [&marked](std::uint64_t number) {
        return std::binary_search(marked.begin(), marked.end(), number);
    };
    std::uint64_t counted = 0;
    bool ended = false;
    // Numbers the walk passes over lie in a hole: no marker of their own.
    forEachImageRecord(base.source, [&](std::uint32_t number, const ImageRecord& record) {
        for (; counted < number; ++counted) {
            if (!isMarked(counted)) {
                ended = true;
                return false;
            }
        }
        if (!record.holdsPicture() && !isMarked(number)) {
            ended = true;
            return false;
        }
        ++counted;
        return true;
    });
    while (!ended && isMarked(counted)) ++counted;
    return counted;
}

void copyTileTable(const BaseArchive& base, ArchiveBuilder& builder, const StopRequest& stop) {
    copyKeepingHoles(
        base.source, chr::kHeaderSize, paletteOffset(base.tileCount),
        [&](std::span<const std::uint8_t> bytes) { builder.appendTileRecords(bytes); },
        [&](std::uint64_t length) { builder.appendZeroTileRecords(length); }, stop);
}

void copyImageTable(const BaseArchive& base,
                    const std::vector<std::pair<std::uint32_t, ImageRecord>>& replacements,
                    ArchiveBuilder& builder, const StopRequest& stop) {
    const auto append = [&](std::span<const std::uint8_t> bytes) { builder.appendBytes(bytes); };
    const auto appendHole = [&](std::uint64_t length) { builder.appendZeros(length); };
    const std::uint64_t tableStart = imageTableOffset(base.tileCount);
    const std::uint64_t tableEnd = tableStart + base.records * chr::kImageRecordSize;
    copyKeepingHoles(base.source, tableStart, tableEnd, append, appendHole, stop);
    // Number base.records belongs directly behind the last whole record, so it must go in before
    // the leftover bytes are copied.
    for (const auto& [number, record] : replacements) {
        if (number == base.records) builder.appendImageRecord(record);
    }
    copyKeepingHoles(base.source, tableEnd, base.source.size(), append, appendHole, stop);
    for (const auto& [number, record] : replacements) {
        if (number < base.records) builder.rewriteImageRecord(number, record);
    }
}

}  // namespace vork
