/*
 * Reads an archive's parts by computing their offsets from the tile count, and walks its image
 * table without reading the holes of a sparse file. The walk asks recordStretchAt whether the next
 * records lie over data, jumps over those that do not and reads the others in chunks. Both
 * counting functions are visitors on that walk. Tiles are fetched as runs, clipped to the record's
 * range and to the end of the file.
 */
#include "archive/archive_reader.h"

#include "archive/little_endian.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vork {

std::optional<std::uint32_t> readTileCount(const ByteSource& archive) {
    std::array<std::uint8_t, 4> field{};
    if (archive.readAt(chr::kTileCountOffset, field) != field.size()) return std::nullopt;
    return readU32Le(field.data());
}

// Parts are tested in file order, so the first one not whole is named. With 2 tiles the palette
// spans bytes 564 to 1587, and a file of 600 bytes is cut in its palette.
std::optional<ArchiveCut> findArchiveCut(const ByteSource& archive) {
    const std::uint64_t size = archive.size();
    const auto tileCount = readTileCount(archive);
    // A file of 12 to 43 bytes has a readable tile count but still no whole header.
    if (!tileCount || size < chr::kHeaderSize) {
        return ArchiveCut{ArchivePart::Header, size, 0, chr::kHeaderSize};
    }
    if (size < paletteOffset(*tileCount)) {
        return ArchiveCut{ArchivePart::Tiles, size, chr::kHeaderSize, paletteOffset(*tileCount)};
    }
    if (size < imageTableOffset(*tileCount)) {
        return ArchiveCut{ArchivePart::Palette, size, paletteOffset(*tileCount),
                          imageTableOffset(*tileCount)};
    }
    return std::nullopt;
}

// A file ending 6 bytes into the palette replaces entry 0 and the blue and green of entry 1; all
// else keeps the caller's values.
void readPalette(const ByteSource& archive, std::uint32_t tileCount, ColorTable& palette) {
    std::array<std::uint8_t, chr::kPaletteSize> bytes;
    if (archive.readAt(paletteOffset(tileCount), bytes) < bytes.size()) {
        // Cut short by the end of the file: read again over the palette's own
        // bytes, which those the file lacks keep.
        for (int i = 0; i < chr::kPaletteEntries; ++i) writeU32Le(bytes.data() + 4 * i, palette[i]);
        archive.readAt(paletteOffset(tileCount), bytes);
    }
    for (int i = 0; i < chr::kPaletteEntries; ++i) palette[i] = readU32Le(bytes.data() + 4 * i);
}

ImageRecord readImageRecord(const ByteSource& archive, std::uint32_t tileCount,
                            std::uint32_t number) {
    std::array<std::uint8_t, chr::kImageRecordSize> bytes{};
    if (archive.readAt(imageRecordOffset(tileCount, number), bytes) != bytes.size()) return {};
    return {readU32Le(bytes.data()), readU32Le(bytes.data() + 4), readU32Le(bytes.data() + 8)};
}

RecordStretch recordStretchAt(const ByteSource& archive, std::uint32_t tileCount,
                              std::uint64_t number) {
    const std::uint64_t offset = imageTableOffset(tileCount) + chr::kImageRecordSize * number;
    // No record from here on has data, so the stretch is given no real end; the walk's own limit,
    // recordsEnd_, stops it.
    if (offset >= archive.size()) return {true, UINT64_MAX};
    const ByteSource::Extent extent = archive.extentAt(offset);
    const std::uint64_t reach = extent.end > offset ? extent.end - offset : 0;
    if (extent.hole && reach >= chr::kImageRecordSize) {
        // Rounded down: 30 bytes of hole hold 2 whole records, and the third, which reaches out of
        // the hole, must be read.
        return {true, number + reach / chr::kImageRecordSize};
    }
    if (extent.hole) return {false, number + 1};  // the record reaches into data
    // Rounded up: 30 bytes of data touch 3 records. At least 1, so that a walk moves on even when
    // the extent reaches no further than offset.
    return {false, number + std::max<std::uint64_t>(
                                1, (reach + chr::kImageRecordSize - 1) / chr::kImageRecordSize)};
}

ImageTableReader::ImageTableReader(const ByteSource& archive, std::uint64_t first, StopRequest stop)
    : archive_(archive), stop_(std::move(stop)), unread_(first) {
    const auto tileCount = readTileCount(archive);
    if (!tileCount) {
        ended_ = true;
        return;
    }
    tileCount_ = *tileCount;
    const std::uint64_t table = imageTableOffset(tileCount_);
    const std::uint64_t wholeRecords =
        archive.size() > table ? (archive.size() - table) / chr::kImageRecordSize : 0;
    // A partial record at the end is dropped by the division. Numbers have 32 bits, so the table
    // is taken to end after 4294967296 records.
    recordsEnd_ = std::min<std::uint64_t>(wholeRecords, std::uint64_t{UINT32_MAX} + 1);
}

// Holes are passed over by asking where they end; data is read in chunks that
// stop where the data does, so that no read runs far into a hole.
bool ImageTableReader::readChunk() {
    // Emptied first, so that next() finds nothing left over when the walk ends and comes back
    // here.
    chunkIndex_ = chunkRecords_ = 0;
    while (!ended_ && unread_ < recordsEnd_) {
        if (stop_ && stop_()) break;
        // Asked once per data stretch: dataEnd_ carries a long stretch over several chunks.
        if (unread_ >= dataEnd_) {
            const RecordStretch stretch = recordStretchAt(archive_, tileCount_, unread_);
            if (stretch.withoutData) {
                unread_ = stretch.end;
                continue;
            }
            dataEnd_ = stretch.end;
        }
        const std::uint64_t records =
            std::min({kRecordsPerChunk, dataEnd_ - unread_, recordsEnd_ - unread_});
        // Grown to a full chunk at once, so later chunks fit without another resize.
        if (chunk_.size() < records * chr::kImageRecordSize) {
            chunk_.resize(kRecordsPerChunk * chr::kImageRecordSize);
        }
        const std::size_t got = archive_.readAt(
            imageTableOffset(tileCount_) + chr::kImageRecordSize * unread_,
            {chunk_.data(), static_cast<std::size_t>(records * chr::kImageRecordSize)});
        chunkFirst_ = unread_;
        chunkRecords_ = got / chr::kImageRecordSize;
        unread_ += chunkRecords_;
        // Short: the file has shrunk since it was opened.
        if (chunkRecords_ < records) ended_ = true;
        // Whole records got by a short read are still handed out; ended_ then stops the next call.
        return chunkRecords_ > 0;
    }
    ended_ = true;
    return false;
}

std::int32_t countMarkedRun(const ByteSource& archive, const StopRequest& stop) {
    std::int32_t count = 0;
    forEachImageRecord(
        archive,
        [&count](std::uint32_t number, const ImageRecord& record) {
            // A number passed over lies in a hole: all zeros, no marker.
            if (number != static_cast<std::uint32_t>(count) || !record.holdsPicture() ||
                count == INT32_MAX) {
                return false;
            }
            ++count;
            return true;
        },
        0, stop);
    return count;
}

std::uint64_t countMarkedRecords(const ByteSource& archive, std::uint64_t first, std::uint64_t end,
                                 const StopRequest& stop) {
    std::uint64_t marked = 0;
    forEachImageRecord(
        archive,
        [&](std::uint32_t number, const ImageRecord& record) {
            // Numbers only rise, so the first one at or past end finishes the count.
            if (number >= end) return false;
            if (record.holdsPicture()) ++marked;
            return true;
        },
        first, stop);
    return marked;
}

bool tileRangeOverflows(const ImageRecord& record) {
    // A range may end exactly at 4294967295: that first tile with count 1 passes, with count 2 it
    // overflows. Count 0 is excluded first, as the subtraction could wrap below zero.
    return record.tileCount != 0 &&
           std::uint64_t{record.firstTile} + record.tileCount - 1 > UINT32_MAX;
}

TileRun readTileRun(const ByteSource& archive, const ImageRecord& record,
                    std::vector<std::uint8_t>& storage, std::uint64_t skip,
                    std::uint64_t maxTiles) {
    const std::uint64_t first = record.firstTile;
    const std::uint64_t count = record.tileCount;
    // skip must be below count before count - skip is formed, or the unsigned difference would
    // wrap.
    if (tileRangeOverflows(record) || skip >= count) return {};
    const std::uint64_t wanted = std::min(count - skip, maxTiles);
    const std::uint64_t start = tileOffset(first + skip);
    if (start >= archive.size()) return {};
    // The clipped length may end inside a tile. TileRun::size() counts that tile only if its 4
    // header bytes are there.
    const std::uint64_t length = std::min(wanted * chr::kTileRecordSize, archive.size() - start);
    return TileRun(archive.view(start, length, storage));
}

}  // namespace vork
