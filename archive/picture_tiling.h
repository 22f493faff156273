#pragma once
// Cutting a picture into the tiles that give it back. An archive places a
// picture at column 0, row 0 and makes it one column and one row wider than
// its rightmost and lowest tile reach, so only pictures whose last column and
// row are index 0 come back exactly; on the 512 x 512 canvas the size is cut
// to 512 and there the last column or row may hold anything.

#include "archive/archive_builder.h"
#include "archive/picture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vork {

inline constexpr int kSmallestPictureSide = chr::kTileSide + 1;  // one tile and the extra column

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width x height palette indices, top row first

    std::uint8_t at(int column, int row) const {
        return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(column)];
    }
};

// Why no archive gives picture back exactly, as a phrase that follows the
// picture's name ("is 600 x 20 pixels; ..."), naming the first pixel at
// fault in reading order; nothing when it can be packed.
std::optional<std::string> findShapeFault(const IndexedPicture& picture);

// The fewest tiles on the 16-pixel grid that give picture back: a tile
// for each 16 x 16 cell that holds a non-zero pixel, the last cell of a row
// or column placed flush with the picture's edge (overlapping its neighbour),
// and the tile at the far corner when no other tile reaches it, so that the
// size comes back. Top row of cells first. picture must have no shape fault.
std::vector<TileData> cutIntoTiles(const IndexedPicture& picture);

// The width() x height() corner of an assembled picture.
IndexedPicture indexedPictureOf(const Picture& picture);

}  // namespace vork
