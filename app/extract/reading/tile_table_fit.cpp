/*
 * Checks the file's size against the fixed header first, then against the end of the tile table
 * its own count calls for, and words the first misfit.
 */
#include "app/extract/reading/tile_table_fit.h"

#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "archive/counted_noun.h"

namespace vork {

std::optional<std::string> tileTableMisfit(const ByteSource& archive) {
    const std::string size = std::to_string(archive.size());
    const std::string problem = "is no archive, or is cut short: ";
    if (archive.size() < chr::kHeaderSize) {
        return problem + "its " + countedNoun(archive.size(), "byte does", "bytes do") +
               " not hold the " + std::to_string(chr::kHeaderSize) + "-byte header";
    }
    const std::uint32_t tileCount = readTileCount(archive).value_or(0);
    // The offset for index tileCount is where the table ends; a table ending exactly at the file's
    // end fits.
    if (tileOffset(tileCount) <= archive.size()) return std::nullopt;
    return problem + "a tile table of " + countedNoun(tileCount, "tile", "tiles") +
           " does not fit in its " + size + " bytes";
}

}  // namespace vork
