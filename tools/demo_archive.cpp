/*
 * Builds a small archive in memory from patterns worked out pixel by pixel, with no input, so each
 * call gives the same contents. Each pattern is a function from picture coordinates to a palette
 * index, and tileBlock samples it into tiles. The patterns and demoPalette belong together: the
 * indices are chosen for its ramps, so moving a ramp recolours the pictures.
 */
#include "tools/demo_archive.h"

#include <cmath>
#include <functional>

namespace vork {
namespace {

// Palette ramps: 1-63 warm (black to red to yellow), 64-127 cool (navy to
// cyan), 128-191 greys, 192-255 greens; entry 0 is a dark slate background.
ColorTable demoPalette() {
    ColorTable palette{};
    auto rgb = [](int r, int g, int b) {
        return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
    };
    palette[0] = rgb(32, 36, 48);
    for (int i = 1; i < 64; ++i) {
        const int t = i * 4;
        // Red climbs first and green follows once red is full: entry 32 has t = 128, giving red
        // 255 and green 1, and entry 63 ends at 255 and 249.
        palette[i] = rgb(std::min(255, t * 2), std::max(0, t * 2 - 255), 0);
    }
    // Blue peaks at 96 + 126 + 31 = 253. The channels must stay within 255, since rgb() does not
    // mask them and a larger one would spill into its neighbour.
    for (int i = 0; i < 64; ++i) palette[64 + i] = rgb(0, i * 4, 96 + i * 2 + 31);
    for (int i = 0; i < 64; ++i) palette[128 + i] = rgb(i * 4 + 3, i * 4 + 3, i * 4 + 3);
    for (int i = 0; i < 64; ++i) palette[192 + i] = rgb(i, 64 + i * 3, i * 2);
    return palette;
}

using PixelRule = std::function<std::uint8_t(int column, int row)>;

// A columns x rows block of tiles starting at (left, top), coloured by rule in
// picture coordinates.
std::vector<TileData> tileBlock(int left, int top, int columns, int rows, const PixelRule& rule) {
    std::vector<TileData> tiles;
    for (int ty = 0; ty < rows; ++ty) {
        for (int tx = 0; tx < columns; ++tx) {
            TileData tile;
            tile.x = static_cast<std::uint16_t>(left + tx * chr::kTileSide);
            tile.y = static_cast<std::uint16_t>(top + ty * chr::kTileSide);
            for (int i = 0; i < chr::kTileSide; ++i) {
                for (int j = 0; j < chr::kTileSide; ++j) {
                    // The rule gets picture coordinates, not tile ones, so a pattern runs on
                    // unbroken across tile borders. A block must end within 65535, as positions
                    // are stored in 16 bits.
                    tile.pixels[i * chr::kTileSide + j] = rule(tile.x + j, tile.y + i);
                }
            }
            tiles.push_back(tile);
        }
    }
    return tiles;
}

std::uint8_t stripes(int column, int) {
    // Stripes 8 pixels wide step through entries 64, 72 and so on to 120, then start again.
    return static_cast<std::uint8_t>(64 + (column / 8 % 8) * 8);
}

std::uint8_t gradient(int column, int row) {
    // The cap keeps the index within the warm ramp, 1 to 63, however far the picture reaches.
    return static_cast<std::uint8_t>(1 + std::min(62, (column + row) / 6));
}

std::uint8_t checkerboard(int column, int row) {
    return ((column / 16 + row / 16) % 2) ? 140 : 250;
}

std::uint8_t disc(int column, int row) {
    // 63.5 is the middle of pixels 0 to 127, the width of eight 16-pixel tiles. Inside the disc
    // the index falls from 254 at the centre to 195 at the rim, within the greens.
    const double dx = column - 63.5;
    const double dy = row - 63.5;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance > 60) return 0;
    return static_cast<std::uint8_t>(192 + static_cast<int>(63 - distance));
}

std::vector<TileData> overlapping() {
    // Each block is 64 pixels square and starts 24 further right and down, so neighbours share a
    // 40-pixel square. The tiles are joined in this order into one picture.
    auto tiles = tileBlock(0, 0, 4, 4, [](int, int) { return std::uint8_t{130}; });
    const auto middle = tileBlock(24, 24, 4, 4, [](int, int) { return std::uint8_t{40}; });
    const auto top = tileBlock(48, 48, 4, 4, [](int, int) { return std::uint8_t{100}; });
    tiles.insert(tiles.end(), middle.begin(), middle.end());
    tiles.insert(tiles.end(), top.begin(), top.end());
    return tiles;
}

}  // namespace

ArchiveContents makeDemoArchive() {
    ArchiveContents contents;
    contents.palette = demoPalette();
    contents.addPicture(tileBlock(0, 0, 8, 6, stripes));
    contents.addPicture(tileBlock(0, 0, 12, 12, gradient));
    contents.addPicture(tileBlock(0, 0, 6, 6, checkerboard));
    contents.addPicture(overlapping());
    contents.addPicture(tileBlock(0, 0, 8, 8, disc));
    // This picture starts away from the origin. The gradient still counts from the origin, so its
    // first pixel is 1 + 48 / 6 = 9, not 1.
    contents.addPicture(tileBlock(32, 16, 3, 2, gradient));
    return contents;
}

}  // namespace vork
