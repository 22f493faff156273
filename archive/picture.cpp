#include "picture.h"

#include <algorithm>
#include <cstring>

namespace vork {

void UpdateTileBounds(TileBounds& bounds, const TileRun::Tile& tile) {
    bounds.maxX = std::max<std::int32_t>(bounds.maxX, tile.x);
    bounds.maxY = std::max<std::int32_t>(bounds.maxY, tile.y);
}

int Picture::width() const { return std::min(bounds.maxX + kTileSide + 1, kCanvasSide); }

int Picture::height() const { return std::min(bounds.maxY + kTileSide + 1, kCanvasSide); }

namespace {

// Row by row: the part of each tile row that the file holds and that lies
// on the canvas is one copy; a whole row is a copy of fixed size, which the
// compiler turns into a single move.
void placeTile(std::vector<std::uint8_t>& canvas, const TileRun::Tile& tile) {
    if (tile.x >= kCanvasSide) return;
    const std::size_t columnsOnCanvas = std::min(kTileSide, kCanvasSide - tile.x);
    for (int i = 0; i < kTileSide && tile.y + i < kCanvasSide; ++i) {
        const std::size_t rowStart = static_cast<std::size_t>(i) * kTileSide;
        if (rowStart >= tile.pixelCount) return;
        const std::size_t columns = std::min(columnsOnCanvas, tile.pixelCount - rowStart);
        std::uint8_t* target = canvas.data() + (tile.y + i) * kCanvasSide + tile.x;
        if (columns == kTileSide) {
            std::memcpy(target, tile.pixels + rowStart, kTileSide);
        } else {
            std::memcpy(target, tile.pixels + rowStart, columns);
        }
    }
}

// Every pixel a picture placed lies in its width() x height() corner. Each
// row's part is cleared in blocks of a fixed size, which the compiler turns
// into a few vector stores: a call per row, or clearing whole rows, costs
// more than the clearing itself.
void clearUsedCorner(Picture& picture) {
    constexpr int kBlock = 64;
    const int rowEnd = (picture.width() + kBlock - 1) / kBlock * kBlock;
    for (int row = 0; row < picture.height(); ++row) {
        std::uint8_t* start = picture.canvas.data() + row * kCanvasSide;
        for (int column = 0; column < rowEnd; column += kBlock) {
            std::memset(start + column, 0, kBlock);
        }
    }
    picture.bounds = {};
}

}  // namespace

void assemblePictureInto(Picture& picture, const ByteSource& archive, const ImageRecord& record,
                         const StopRequest& stop) {
    clearUsedCorner(picture);
    forEachTile(
        archive, record,
        [&picture](const TileRun::Tile& tile) {
            UpdateTileBounds(picture.bounds, tile);
            placeTile(picture.canvas, tile);
        },
        stop);
}

Picture assemblePicture(const ByteSource& archive, const ImageRecord& record,
                        const StopRequest& stop) {
    Picture picture;
    assemblePictureInto(picture, archive, record, stop);
    return picture;
}

}  // namespace vork
