#pragma once
// Assembling a picture on the fixed 512 x 512 canvas of palette indices.

#include "archive/archive_reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vork {

inline constexpr int kCanvasSide = 512;

// The largest X and Y among a picture's tiles.
struct TileBounds {
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
};

// Grows bounds by the position of tile.
void UpdateTileBounds(TileBounds& bounds, const TileRun::Tile& tile);

// The size of the picture whose tiles reach bounds. One column right of and
// one row below the last tile stay index 0, hence + 17 rather than + 16;
// clipped to the canvas.
int pictureWidth(const TileBounds& bounds);
int pictureHeight(const TileBounds& bounds);

// Rows of palette indices that tiles are placed on: picture row y starts at
// rowZero + y * stride. A negative stride holds the rows bottom-up, as a BMP
// file does.
struct PixelRows {
    std::uint8_t* rowZero;
    std::ptrdiff_t stride;
};

// Copies the pixels of tile that the file holds to its position in rows.
// Pixels that would land outside the canvas are dropped; every other pixel
// must lie inside rows.
void placeTile(PixelRows rows, const TileRun::Tile& tile);

struct Picture {
    // kCanvasSide x kCanvasSide indices, row by row, once assembled; a
    // Picture that is never assembled costs no canvas (one made by hand
    // sizes it first).
    std::vector<std::uint8_t> canvas;
    TileBounds bounds;

    int width() const { return pictureWidth(bounds); }
    int height() const { return pictureHeight(bounds); }

    std::uint8_t at(int column, int row) const { return canvas[row * kCanvasSide + column]; }
};

// Places the tiles of record that the file holds at their absolute
// positions, later tiles over earlier ones. Pixels that would land outside
// the canvas are dropped. When stop asks for it the walk ends early and the
// picture is left incomplete.
Picture assemblePicture(const ByteSource& archive, const ImageRecord& record,
                        const StopRequest& stop = {});

// The same into picture, which is fresh or holds what an earlier call left:
// only the corner that picture used is cleared, the rest of the canvas is
// still index 0. Reusing one Picture spares clearing and
// allocating the whole canvas for every picture.
void assemblePictureInto(Picture& picture, const ByteSource& archive, const ImageRecord& record,
                         const StopRequest& stop = {});

}  // namespace vork
