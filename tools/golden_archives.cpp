#include "tools/golden_archives.h"

namespace vork {
namespace {

// Pixel (row, column) is first + 16 * row + column (mod 256): every pixel of
// a tile differs, and the last one of a tile counted from 1 is index 0.
TileData countingTile(std::uint16_t x, std::uint16_t y, std::uint8_t first) {
    TileData tile{x, y, {}};
    for (std::size_t i = 0; i < tile.pixels.size(); ++i)
        tile.pixels[i] = static_cast<std::uint8_t>(first + i);
    return tile;
}

// Red, green and blue all differ from one another and from entry to entry;
// every fourth entry carries a fourth byte, which the BMP keeps and the
// other formats drop.
ColorTable distinctPalette() {
    ColorTable palette{};
    for (std::uint32_t i = 0; i < palette.size(); ++i) {
        palette[i] =
            (i % 4 == 1 ? 0xA0000000u : 0u) | i << 16 | (255 - i) << 8 | ((i * 29 + 7) & 0xFF);
    }
    return palette;
}

ArchiveContents oddArchive() {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.addPicture({countingTile(2, 3, 1)});
    contents.addPicture({countingTile(0, 0, 100), countingTile(9, 4, 200)});
    contents.images.push_back({0, 1, 0});
    contents.addPicture({countingTile(5, 0, 50)});
    return contents;
}

ArchiveContents damagedArchive() {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.tiles = {countingTile(0, 0, 1), countingTile(500, 8, 1)};
    contents.images = {
        {0, 1},            // clean
        {0, 2},            // the second tile reaches past the canvas
        {0xFFFFFFF0, 32},  // the range passes tile 0xFFFFFFFF
        {1, 1000},         // runs over the palette, the table and the end of the file
        {0, 0},            // no tile
    };
    return contents;
}

}  // namespace

std::vector<GoldenArchive> goldenArchives() {
    return {{"odd.chr", encodeArchive(oddArchive())},
            {"damaged.chr", encodeArchive(damagedArchive())}};
}

}  // namespace vork
