#pragma once
// Writing an edited picture into the tiles its base record already has, so
// that the archive keeps its size and every offset: possible when the tiles
// belong to that record alone and cover every pixel the edit makes non-zero.

#include "archive/archive_builder.h"
#include "archive/picture_tiling.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vork {

// For each of numbers (sorted, no number twice): whether its record is
// marked, lies inside the tile table of tileCount tiles and shares none of
// its tiles with any other marked record of archive, counted or hidden.
// Reads the whole image table but its holes; ends early, answering false
// for all, when stop asks.
std::vector<bool> recordsOwningTheirTiles(const ByteSource& archive, std::uint32_t tileCount,
                                          const std::vector<std::uint32_t>& numbers,
                                          const StopRequest& stop);

// New pixels for one of a record's tiles.
struct TileRewrite {
    std::uint32_t tile = 0;  // the tile's index in the tile table
    std::array<std::uint8_t, chr::kTilePixelBytes> pixels{};
};

// The tiles of record (inside the tile table) whose pixels change when each
// tile takes the pixels of edited in the area it covers, so that the record
// shows edited exactly, later tiles winning where they overlap as they
// always do. Pixels a tile holds off the canvas stay as they are. Nothing
// when the record cannot show edited that way: it renders another size,
// edited has a non-zero pixel no tile covers, or it has more than
// kTilesPerRead tiles.
std::optional<std::vector<TileRewrite>> rewriteTiles(const ByteSource& archive,
                                                     const ImageRecord& record,
                                                     const IndexedPicture& edited);

}  // namespace vork
