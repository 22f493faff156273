/*
 * Reads an existing archive as the base of a new one and copies its tables into an ArchiveBuilder.
 * openBaseArchive checks the file's length first, and the offsets used later rely on that. Two
 * walks over the image records find those whose tiles reach past the tile table and the length of
 * the counted run once given numbers are marked. Both copies go through copyKeepingHoles, and a
 * stopped copy returns normally, so the caller has to look at stop itself.
 */
#include "pack/base_archive.h"

#include "archive_reader.h"
#include "shown_text.h"

#include <algorithm>
#include <stdexcept>

namespace vork {
namespace {

constexpr std::size_t kCopyChunk = 1 << 20;

[[noreturn]] void tooShort(const std::string& path, std::uint64_t size, const std::string& what) {
    throw std::runtime_error(quotedFileName(path) +
                             " is too short for an archive: it ends at byte " +
                             std::to_string(size) + ", " + what);
}

// Checks that the file holds its tile count, tiles and palette; returns the
// tile count.
std::uint32_t wholeTileCount(const FileStream& file, const std::string& path) {
    const auto tileCount = readTileCount(file);
    if (!tileCount) tooShort(path, file.size(), "before the tile count at bytes 8 to 11");
    // The palette ends where the image table starts. With 0 tiles it runs from byte 44 to 1068, so
    // 1067 bytes are too few and 1068 pass with an empty image table.
    const std::uint64_t paletteEnd = imageTableOffset(*tileCount);
    if (file.size() < paletteEnd) {
        tooShort(path, file.size(),
                 "before the end of its palette at byte " + std::to_string(paletteEnd) + " (" +
                     std::to_string(*tileCount) + " tiles from byte 44 to " +
                     std::to_string(paletteOffset(*tileCount)) + ", then 1024 bytes of palette)");
    }
    return *tileCount;
}

// Hands the bytes from .. to of file to data a piece at a time, and each
// hole among them to hole as its length, unread.
template <typename Data, typename Hole>
void copyKeepingHoles(const FileStream& file, std::uint64_t from, std::uint64_t to, Data&& data,
                      Hole&& hole, const std::atomic<int>& stop) {
    std::vector<std::uint8_t> chunk;
    for (std::uint64_t at = from; at < to && stop == 0;) {
        const ByteSource::Extent extent = file.extentAt(at);
        // An extent that does not end after at would keep the loop from advancing, so the rest of
        // the range is then taken as one piece. One that ends beyond the range is cut to it.
        const std::uint64_t end = extent.end > at ? std::min(extent.end, to) : to;
        if (extent.hole) {
            hole(end - at);
            at = end;
            continue;
        }
        // The step is the size of the chunk just read, so a shorter last chunk ends exactly at
        // end.
        for (; at < end && stop == 0; at += chunk.size()) {
            chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, end - at)));
            if (file.readAt(at, chunk) != chunk.size()) {
                throw std::runtime_error(quotedFileName(file.path()) +
                                         " changed while it was read");
            }
            // The chunk is reused, so data must be done with the bytes when it returns.
            data(std::span<const std::uint8_t>(chunk));
        }
    }
}

}  // namespace

BaseArchive openBaseArchive(const std::string& path) {
    BaseArchive base{FileStream::openRead(path)};
    base.tileCount = wholeTileCount(base.file, path);
    base.file.readAt(0, base.header);
    readPalette(base.file, base.tileCount, base.palette);
    // Cannot go below zero after the length check. The division drops a partial record at the end:
    // with records of 12 bytes, 30 bytes give 2 records, and copyImageTable carries the other 6
    // over.
    base.records = (base.file.size() - imageTableOffset(base.tileCount)) / chr::kImageRecordSize;
    return base;
}

ColorTable paletteOfArchive(const std::string& path) { return openBaseArchive(path).palette; }

std::vector<std::uint32_t> recordsReachingPastTiles(const BaseArchive& base,
                                                    const std::vector<std::uint32_t>& replaced) {
    std::vector<std::uint32_t> numbers;
    forEachImageRecord(base.file, [&](std::uint32_t number, const ImageRecord& record) {
        // The sum is taken in 64 bits so that it cannot wrap. In a base of 100 tiles, 3 tiles from
        // 97 end at 100 and stay inside, while 3 from 98 end at 101 and reach past.
        const bool reachesPast =
            record.holdsPicture() && record.tileCount != 0 && !tileRangeOverflows(record) &&
            std::uint64_t{record.firstTile} + record.tileCount > base.tileCount;
        // The search needs replaced sorted.
        if (reachesPast && !std::binary_search(replaced.begin(), replaced.end(), number)) {
            numbers.push_back(number);
        }
        return true;
    });
    return numbers;
}

// With 2 and 3 marked, pictures at 0, 1 and 4, a hole at 3 and no picture at 2 or 5, the run
// counts 0 to 4 and stops at 5, giving 5.
std::uint64_t countedRunWith(const BaseArchive& base, const std::vector<std::uint32_t>& marked) {
    const auto isMarked = [&marked](std::uint64_t number) {
        return std::binary_search(marked.begin(), marked.end(), number);
    };
    std::uint64_t counted = 0;
    // Tells a walk stopped by an unmarked number from one that ran out of records; only after the
    // latter may marked numbers beyond the last record lengthen the run.
    bool ended = false;
    // Numbers the walk passes over lie in a hole: no marker of their own.
    forEachImageRecord(base.file, [&](std::uint32_t number, const ImageRecord& record) {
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

void copyTileTable(const BaseArchive& base, ArchiveBuilder& builder, const std::atomic<int>& stop) {
    copyKeepingHoles(
        base.file, chr::kHeaderSize, paletteOffset(base.tileCount),
        [&](std::span<const std::uint8_t> bytes) { builder.appendTileRecords(bytes); },
        [&](std::uint64_t length) { builder.appendZeroTileRecords(length); }, stop);
}

void copyImageTable(const BaseArchive& base,
                    const std::vector<std::pair<std::uint32_t, ImageRecord>>& replacements,
                    ArchiveBuilder& builder, const std::atomic<int>& stop) {
    const auto append = [&](std::span<const std::uint8_t> bytes) { builder.appendBytes(bytes); };
    const auto appendHole = [&](std::uint64_t length) { builder.appendZeros(length); };
    const std::uint64_t tableStart = imageTableOffset(base.tileCount);
    const std::uint64_t tableEnd = tableStart + base.records * chr::kImageRecordSize;
    copyKeepingHoles(base.file, tableStart, tableEnd, append, appendHole, stop);
    for (const auto& [number, record] : replacements) {
        // Appended between the two copies, so that it lands right behind the last whole record;
        // the leftover bytes move behind it.
        if (number == base.records) builder.appendImageRecord(record);
    }
    copyKeepingHoles(base.file, tableEnd, base.file.size(), append, appendHole, stop);
    for (const auto& [number, record] : replacements) {
        // Done after the copy, because the record to be rewritten must already have been appended.
        if (number < base.records) builder.rewriteImageRecord(number, record);
    }
}

}  // namespace vork
