#include "archive/picture_tiling.h"

#include <algorithm>

namespace vork {
namespace {

std::string sizeText(const IndexedPicture& picture) {
    return std::to_string(picture.width) + " x " + std::to_string(picture.height) + " pixels";
}

std::string pixelText(int column, int row) {
    return "column " + std::to_string(column) + ", row " + std::to_string(row);
}

std::string lastColumnFault(int column, int row) {
    return "has a non-zero pixel at " + pixelText(column, row) +
           " in its last column, which an archive keeps at index 0";
}

std::string lastRowFault(int column, int row) {
    return "has a non-zero pixel at " + pixelText(column, row) +
           " in its last row, which an archive keeps at index 0";
}

// Whether a non-zero pixel in this column or row can come back: only the
// extra column and row of a picture narrower than the canvas are always 0.
bool keptAtZero(int position, int side) { return position == side - 1 && side < kCanvasSide; }

// The position of the last tile along a side: flush with the extra column
// (side - 17), or on the canvas's full width, flush with its edge where the
// last column holds a non-zero pixel.
int lastTilePosition(int side, bool lastLineUsed) {
    return side == kCanvasSide && lastLineUsed ? kCanvasSide - chr::kTileSide
                                               : side - kSmallestPictureSide;
}

bool columnUsed(const IndexedPicture& picture, int column) {
    for (int row = 0; row < picture.height; ++row) {
        if (picture.at(column, row) != 0) return true;
    }
    return false;
}

bool rowUsed(const IndexedPicture& picture, int row) {
    const auto start = picture.pixels.begin() + static_cast<std::ptrdiff_t>(row) * picture.width;
    return std::any_of(start, start + picture.width, [](std::uint8_t index) { return index != 0; });
}

// The cells along one side: cell i starts at 16 i and ends where the next one
// starts or where the tiles stop covering; its tile is placed at
// min(16 i, last).
struct Cells {
    int last;  // position of the last tile
    int count() const {
        return (last + 2 * chr::kTileSide - 1) / chr::kTileSide;
    }  // cover [0, last + 16)
    int tileAt(int cell) const { return std::min(cell * chr::kTileSide, last); }
    int start(int cell) const { return cell * chr::kTileSide; }
    int end(int cell) const { return std::min((cell + 1) * chr::kTileSide, last + chr::kTileSide); }
};

bool cellUsed(const IndexedPicture& picture, const Cells& columns, int column, const Cells& rows,
              int row) {
    const int start = columns.start(column);
    const int width = columns.end(column) - start;
    for (int y = rows.start(row); y < rows.end(row); ++y) {
        const std::uint8_t* pixels =
            &picture.pixels[static_cast<std::size_t>(y) * picture.width + start];
        if (std::any_of(pixels, pixels + width, [](std::uint8_t index) { return index != 0; })) {
            return true;
        }
    }
    return false;
}

TileData tileAt(const IndexedPicture& picture, int x, int y) {
    TileData tile{static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), {}};
    for (int i = 0; i < chr::kTileSide; ++i) {
        const std::uint8_t* row =
            &picture.pixels[static_cast<std::size_t>(y + i) * picture.width + x];
        std::copy_n(row, chr::kTileSide, tile.pixels.begin() + i * chr::kTileSide);
    }
    return tile;
}

}  // namespace

std::optional<std::string> findShapeFault(const IndexedPicture& picture) {
    if (picture.width < kSmallestPictureSide || picture.height < kSmallestPictureSide) {
        return "is " + sizeText(picture) + "; an archive's pictures are at least 17 x 17";
    }
    if (picture.width > kCanvasSide || picture.height > kCanvasSide) {
        return "is " + sizeText(picture) + "; an archive's pictures are at most 512 x 512";
    }
    // Only the last column and row can be at fault; in reading order a pixel
    // of the last column above the last row comes first.
    const int lastColumn = picture.width - 1;
    const int lastRow = picture.height - 1;
    if (keptAtZero(lastColumn, picture.width)) {
        for (int row = 0; row < lastRow; ++row) {
            if (picture.at(lastColumn, row) != 0) return lastColumnFault(lastColumn, row);
        }
    }
    const bool rowKept = keptAtZero(lastRow, picture.height);
    for (int column = 0; column < picture.width; ++column) {
        if (picture.at(column, lastRow) == 0) continue;
        if (keptAtZero(column, picture.width)) return lastColumnFault(column, lastRow);
        if (rowKept) return lastRowFault(column, lastRow);
    }
    return std::nullopt;
}

std::vector<TileData> cutIntoTiles(const IndexedPicture& picture) {
    const Cells columns{lastTilePosition(picture.width, columnUsed(picture, picture.width - 1))};
    const Cells rows{lastTilePosition(picture.height, rowUsed(picture, picture.height - 1))};
    std::vector<TileData> tiles;
    bool reachesRight = false;
    bool reachesBottom = false;
    for (int row = 0; row < rows.count(); ++row) {
        for (int column = 0; column < columns.count(); ++column) {
            if (!cellUsed(picture, columns, column, rows, row)) continue;
            tiles.push_back(tileAt(picture, columns.tileAt(column), rows.tileAt(row)));
            reachesRight = reachesRight || columns.tileAt(column) == columns.last;
            reachesBottom = reachesBottom || rows.tileAt(row) == rows.last;
        }
    }
    if (!reachesRight || !reachesBottom) tiles.push_back(tileAt(picture, columns.last, rows.last));
    return tiles;
}

IndexedPicture indexedPictureOf(const Picture& picture) {
    IndexedPicture indexed{picture.width(), picture.height(), {}};
    indexed.pixels.reserve(static_cast<std::size_t>(indexed.width) * indexed.height);
    for (int row = 0; row < indexed.height; ++row) {
        const auto start = picture.canvas.begin() + row * kCanvasSide;
        indexed.pixels.insert(indexed.pixels.end(), start, start + indexed.width);
    }
    return indexed;
}

}  // namespace vork
