#include "archive/picture.h"

#include <algorithm>
#include <cstring>

namespace vork {

void UpdateTileBounds(TileBounds& bounds, const TileRun::Tile& tile) {
    bounds.maxX = std::max<std::int32_t>(bounds.maxX, tile.x);
    bounds.maxY = std::max<std::int32_t>(bounds.maxY, tile.y);
}

int pictureWidth(const TileBounds& bounds) {
    return std::min(bounds.maxX + chr::kTileSide + 1, kCanvasSide);
}

int pictureHeight(const TileBounds& bounds) {
    return std::min(bounds.maxY + chr::kTileSide + 1, kCanvasSide);
}

// Row by row: the part of each tile row that the file holds and that lies
// on the canvas is one copy; a whole row is a copy of fixed size, which the
// compiler turns into a single move. A whole tile inside the canvas, nearly
// every tile, is sixteen such moves with nothing to check between them.
void placeTile(PixelRows rows, const TileRun::Tile& tile) {
    std::uint8_t* const topLeft = rows.rowZero + tile.y * rows.stride + tile.x;
    if (tile.pixelCount == chr::kTilePixelBytes && tile.x <= kCanvasSide - chr::kTileSide &&
        tile.y <= kCanvasSide - chr::kTileSide) {
        for (int i = 0; i < chr::kTileSide; ++i) {
            std::memcpy(topLeft + i * rows.stride, tile.pixels + i * chr::kTileSide,
                        chr::kTileSide);
        }
        return;
    }
    if (tile.x >= kCanvasSide) return;
    const std::size_t columnsOnCanvas = std::min(chr::kTileSide, kCanvasSide - tile.x);
    for (int i = 0; i < chr::kTileSide && tile.y + i < kCanvasSide; ++i) {
        const std::size_t rowStart = static_cast<std::size_t>(i) * chr::kTileSide;
        if (rowStart >= tile.pixelCount) return;
        const std::size_t columns = std::min(columnsOnCanvas, tile.pixelCount - rowStart);
        std::uint8_t* target = topLeft + i * rows.stride;
        if (columns == chr::kTileSide) {
            std::memcpy(target, tile.pixels + rowStart, chr::kTileSide);
        } else {
            std::memcpy(target, tile.pixels + rowStart, columns);
        }
    }
}

namespace {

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
    if (picture.canvas.empty()) picture.canvas.resize(kCanvasSide * kCanvasSide);
    clearUsedCorner(picture);
    forEachTile(
        archive, record,
        [&picture](const TileRun::Tile& tile) {
            UpdateTileBounds(picture.bounds, tile);
            placeTile({picture.canvas.data(), kCanvasSide}, tile);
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
