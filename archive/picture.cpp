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

void placeTile(std::vector<std::uint8_t>& canvas, const TileRun::Tile& tile) {
    for (std::size_t i = 0; i < tile.pixelCount; ++i) {
        const int row = tile.y + static_cast<int>(i) / kTileSide;
        const int column = tile.x + static_cast<int>(i) % kTileSide;
        if (row < kCanvasSide && column < kCanvasSide) {
            canvas[row * kCanvasSide + column] = tile.pixels[i];
        }
    }
}

}  // namespace

Picture assemblePicture(const TileRun& tiles) {
    Picture picture;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const auto tile = tiles[t];
        UpdateTileBounds(picture.bounds, tile);
        placeTile(picture.canvas, tile);
    }
    return picture;
}

}  // namespace vork
