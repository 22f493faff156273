#include "picture.h"

#include <algorithm>

namespace vork {

void UpdateTileBounds(TileBounds& bounds, const TileRun::Tile& tile) {
    bounds.maxX = std::max<std::int32_t>(bounds.maxX, tile.x);
    bounds.maxY = std::max<std::int32_t>(bounds.maxY, tile.y);
}

int Picture::width() const { return std::min(bounds.maxX + kTileSide + 1, kCanvasSide); }

int Picture::height() const { return std::min(bounds.maxY + kTileSide + 1, kCanvasSide); }

namespace {

// Row by row: the part of each tile row that the file holds and that lies
// on the canvas is one copy.
void placeTile(std::vector<std::uint8_t>& canvas, const TileRun::Tile& tile) {
    if (tile.x >= kCanvasSide) return;
    const std::size_t columnsOnCanvas = std::min(kTileSide, kCanvasSide - tile.x);
    for (int i = 0; i < kTileSide && tile.y + i < kCanvasSide; ++i) {
        const std::size_t rowStart = static_cast<std::size_t>(i) * kTileSide;
        if (rowStart >= tile.pixelCount) return;
        const std::size_t columns = std::min(columnsOnCanvas, tile.pixelCount - rowStart);
        std::copy_n(tile.pixels + rowStart, columns,
                    canvas.begin() + (tile.y + i) * kCanvasSide + tile.x);
    }
}

}  // namespace

Picture assemblePicture(const ByteSource& archive, const ImageRecord& record,
                        const StopRequest& stop) {
    Picture picture;
    forEachTile(
        archive, record,
        [&picture](const TileRun::Tile& tile) {
            UpdateTileBounds(picture.bounds, tile);
            placeTile(picture.canvas, tile);
        },
        stop);
    return picture;
}

}  // namespace vork
