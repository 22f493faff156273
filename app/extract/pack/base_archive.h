#pragma once
// The archive that pack starts from, read only: what it keeps of it, and
// which of its records must move so that they show what they showed.

#include "archive_builder.h"
#include "file_stream.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace vork {

struct BaseArchive {
    FileStream file;
    std::uint32_t tileCount = 0;
    ArchiveHeader header{};
    ColorTable palette{};
    std::uint64_t records = 0;  // whole records up to the end of the file
};

// Opens path and reads its header and palette. Throws StreamError when it
// cannot be opened and std::runtime_error naming it and what is missing when
// it is too short to hold its tile count, its tiles and its palette.
BaseArchive openBaseArchive(const std::string& path);

// The palette of another archive, which must hold it whole; throws as
// openBaseArchive.
ColorTable paletteOfArchive(const std::string& path);

// The numbers of base's marked records, other than those in replaced
// (sorted), whose tiles reach past its tile table: behind the table lie the
// palette, the image table and the end of the file, and a new archive puts
// tiles there, so such a record must get tiles of its own to show what it
// showed.
std::vector<std::uint32_t> recordsReachingPastTiles(const BaseArchive& base,
                                                    const std::vector<std::uint32_t>& replaced);

// The length of the counted run of an archive that holds base's image table
// with every number in marked (sorted) carrying the marker.
std::uint64_t countedRunWith(const BaseArchive& base, const std::vector<std::uint32_t>& marked);

// Copies base's tile table into builder a piece at a time, its holes left
// holes and never read; stops early when stop turns non-zero. Throws
// std::runtime_error when the base gets shorter meanwhile.
void copyTileTable(const BaseArchive& base, ArchiveBuilder& builder, const std::atomic<int>& stop);

// Writes base's image table as the file holds it, holes included, so that
// every number keeps its place; then the record for number base.records when
// replacements has one, the bytes after the base's last whole record, and
// the other records in replacements over the base's own. Stops early and
// throws as copyTileTable.
void copyImageTable(const BaseArchive& base,
                    const std::vector<std::pair<std::uint32_t, ImageRecord>>& replacements,
                    ArchiveBuilder& builder, const std::atomic<int>& stop);

}  // namespace vork
