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
    const std::uint64_t paletteEnd = imageTableOffset(*tileCount);
    if (file.size() < paletteEnd) {
        tooShort(path, file.size(),
                 "before the end of its palette at byte " + std::to_string(paletteEnd) + " (" +
                     std::to_string(*tileCount) + " tiles from byte 44 to " +
                     std::to_string(paletteOffset(*tileCount)) + ", then 1024 bytes of palette)");
    }
    return *tileCount;
}

}  // namespace

BaseArchive openBaseArchive(const std::string& path) {
    BaseArchive base{FileStream::openRead(path)};
    base.tileCount = wholeTileCount(base.file, path);
    base.file.readAt(0, base.header);
    readPalette(base.file, base.tileCount, base.palette);
    base.records = (base.file.size() - imageTableOffset(base.tileCount)) / kImageRecordSize;
    return base;
}

ColorTable paletteOfArchive(const std::string& path) { return openBaseArchive(path).palette; }

std::vector<std::uint32_t> recordsReachingPastTiles(const BaseArchive& base,
                                                    const std::vector<std::uint32_t>& replaced) {
    std::vector<std::uint32_t> numbers;
    forEachImageRecord(base.file, [&](std::uint32_t number, const ImageRecord& record) {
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

void copyTileTable(const BaseArchive& base, ArchiveBuilder& builder, const std::atomic<int>& stop) {
    std::vector<std::uint8_t> chunk;
    const std::uint64_t end = paletteOffset(base.tileCount);
    const std::size_t wholeTiles = kCopyChunk / kTileRecordSize * kTileRecordSize;
    for (std::uint64_t at = kHeaderSize; at < end && stop == 0; at += chunk.size()) {
        chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(wholeTiles, end - at)));
        if (base.file.readAt(at, chunk) != chunk.size()) {
            throw std::runtime_error(quotedFileName(base.file.path()) +
                                     " changed while it was read");
        }
        builder.appendTileRecords(chunk);
    }
}

void copyImageTable(const BaseArchive& base,
                    const std::vector<std::pair<std::uint32_t, ImageRecord>>& replacements,
                    ArchiveBuilder& builder) {
    auto next = replacements.begin();
    forEachImageRecord(base.file, [&](std::uint32_t number, const ImageRecord& record) {
        if (next != replacements.end() && next->first == number) {
            builder.appendImageRecord((next++)->second);
        } else {
            builder.appendImageRecord(record);
        }
        return true;
    });
    for (; next != replacements.end(); ++next) builder.appendImageRecord(next->second);
    const std::uint64_t tableEnd =
        imageTableOffset(base.tileCount) + base.records * kImageRecordSize;
    std::vector<std::uint8_t> trailing(static_cast<std::size_t>(base.file.size() - tableEnd));
    base.file.readAt(tableEnd, trailing);
    builder.appendBytes(trailing);
}

}  // namespace vork
