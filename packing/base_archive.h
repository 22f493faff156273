#pragma once
// The archive that packing starts from, read only: what it keeps of it, and
// which of its records must move so that they show what they showed.

#include "archive/archive_builder.h"
#include "archive/archive_reader.h"
#include "archive/byte_source.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vork {

struct BaseArchive {
    const ByteSource& source;
    std::uint32_t tileCount = 0;
    ArchiveHeader header{};
    ColorTable palette{};
    std::uint64_t records = 0;  // whole records up to the end of the source
};

// A source too short for an archive: it ends at byte size, before its tile
// count (no tileCount) or before the end of the palette after tileCount
// tiles.
class ShortArchive : public std::runtime_error {
public:
    ShortArchive(std::uint64_t size, std::optional<std::uint32_t> tileCount)
        : std::runtime_error("too short for an archive"), size(size), tileCount(tileCount) {}
    std::uint64_t size;
    std::optional<std::uint32_t> tileCount;
};

// A base that got shorter while it was copied.
class ShrunkArchive : public std::runtime_error {
public:
    ShrunkArchive() : std::runtime_error("changed while it was read") {}
};

// Reads source's header and palette. Throws ShortArchive when it cannot hold
// its tile count, its tiles and its palette.
BaseArchive readBaseArchive(const ByteSource& source);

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
// holes and never read; stops early when stop asks. Throws ShrunkArchive
// when the base gets shorter meanwhile.
void copyTileTable(const BaseArchive& base, ArchiveBuilder& builder, const StopRequest& stop);

// Writes base's image table as the source holds it, holes included, so that
// every number keeps its place; then the record for number base.records when
// replacements has one, the bytes after the base's last whole record, and
// the other records in replacements over the base's own. Stops early and
// throws as copyTileTable.
void copyImageTable(const BaseArchive& base,
                    const std::vector<std::pair<std::uint32_t, ImageRecord>>& replacements,
                    ArchiveBuilder& builder, const StopRequest& stop);

}  // namespace vork
