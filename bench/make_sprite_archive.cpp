// Writes the export benchmark's sprite-like archive: 3000 pictures, each an
// 8 x 8 grid of tiles cut from a 128 x 128 drawing of a few filled shapes
// (ellipses and rectangles in flat colours, each with a one-pixel outline) on
// index 0. Tiles that are all index 0 are left out, as a sprite sheet would.

#include "bench/generator_command_line.h"
#include "tools/archive_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <vector>

namespace {

constexpr int kPictures = 3000;
constexpr int kGridSide = 8;
constexpr int kDrawingSide = kGridSide * vork::chr::kTileSide;
constexpr std::uint8_t kOutline = 1;

using Drawing = std::vector<std::uint8_t>;  // kDrawingSide rows of palette indices

// Deterministic numbers, so every run draws the same archive.
class Numbers {
public:
    // The multiplier is odd, so different seeds give different starting states modulo 2^32; the 1
    // keeps seed 0 from starting at state 0.
    explicit Numbers(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // Both ends can be drawn, and high must not be below low. The low eight bits are dropped
    // because in a generator modulo a power of two they repeat after few steps.
    int between(int low, int high) {
        state_ = state_ * 1664525u + 1013904223u;
        return low + static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(high - low + 1));
    }

private:
    std::uint32_t state_;
};

struct Shape {
    bool ellipse;
    int centreX, centreY, radiusX, radiusY;

    bool covers(int x, int y) const {
        const int dx = x - centreX;
        const int dy = y - centreY;
        if (!ellipse) return std::abs(dx) <= radiusX && std::abs(dy) <= radiusY;
        // The ellipse equation multiplied out, so integers suffice. With radii 10 and 5, the
        // offset (6, 4) gives 900 + 1600 = 2500, equal to the right side, and is still covered.
        // Radii up to 30 on this drawing keep the products well within int.
        return dx * dx * radiusY * radiusY + dy * dy * radiusX * radiusX <=
               radiusX * radiusX * radiusY * radiusY;
    }

    // Covered, with a neighbour that is not: the outline.
    bool onEdge(int x, int y) const {
        // Diagonal neighbours do not count. Neighbours outside the drawing are tested like any
        // other, so a shape cut off by the border gets no outline along the cut.
        return !covers(x - 1, y) || !covers(x + 1, y) || !covers(x, y - 1) || !covers(x, y + 1);
    }
};

void drawShape(Drawing& drawing, const Shape& shape, std::uint8_t fill) {
    for (int y = 0; y < kDrawingSide; ++y) {
        for (int x = 0; x < kDrawingSide; ++x) {
            if (!shape.covers(x, y)) continue;
            // Later shapes overwrite earlier ones, outlines included.
            drawing[y * kDrawingSide + x] = shape.onEdge(x, y) ? kOutline : fill;
        }
    }
}

Drawing drawSprite(int picture) {
    Numbers numbers(static_cast<std::uint32_t>(picture));
    Drawing drawing(kDrawingSide * kDrawingSide, 0);
    const int shapes = numbers.between(2, 6);
    for (int i = 0; i < shapes; ++i) {
        // Braces make the draws happen from left to right; as arguments of an ordinary function
        // call their order would be open, and the same seed could give another drawing.
        const Shape shape{numbers.between(0, 1) == 1, numbers.between(28, 100),
                          numbers.between(28, 100), numbers.between(6, 30), numbers.between(6, 30)};
        // Fills start at 2, clear of the background 0 and the outline 1.
        drawShape(drawing, shape, static_cast<std::uint8_t>(numbers.between(2, 255)));
    }
    return drawing;
}

std::vector<vork::TileData> cutIntoTiles(const Drawing& drawing) {
    std::vector<vork::TileData> tiles;
    for (int t = 0; t < kGridSide * kGridSide; ++t) {
        vork::TileData tile;
        tile.x = static_cast<std::uint16_t>(t % kGridSide * vork::chr::kTileSide);
        tile.y = static_cast<std::uint16_t>(t / kGridSide * vork::chr::kTileSide);
        for (int row = 0; row < vork::chr::kTileSide; ++row) {
            // Tile 10 has its corner at (32, 16), so its row 3 is copied from index (16 + 3) * 128
            // + 32 = 2464.
            const auto start = drawing.begin() + (tile.y + row) * kDrawingSide + tile.x;
            std::copy_n(start, vork::chr::kTileSide,
                        tile.pixels.begin() + row * vork::chr::kTileSide);
        }
        const bool empty = std::all_of(tile.pixels.begin(), tile.pixels.end(),
                                       [](std::uint8_t index) { return index == 0; });
        // At least one tile remains for each sprite: shape centres lie between 28 and 100, inside
        // the drawing, and a centre is always painted with a nonzero index.
        if (!empty) tiles.push_back(tile);
    }
    return tiles;
}

vork::ArchiveContents spriteArchive() {
    vork::ArchiveContents contents;
    for (std::uint32_t i = 0; i < contents.palette.size(); ++i) {
        // 37 and 91 are odd, so each product modulo 256 takes every value once and no two entries
        // are equal. Entry 3 is 0x6F11FC.
        contents.palette[i] = (i * 37 % 256 << 16) | (i * 91 % 256 << 8) | (255 - i);
    }
    // The picture number is the seed, so a picture's drawing does not depend on those before it.
    for (int p = 0; p < kPictures; ++p) contents.addPicture(cutIntoTiles(drawSprite(p)));
    return contents;
}

}  // namespace

int main(int argc, char** argv) {
    const vork::GeneratorArguments parsed = vork::parseGeneratorArguments(
        {"make_sprite_archive", "OUTPUT.chr", 1, 1,
         "Writes the export benchmark's archive of 3000 sprite-like pictures."},
        argc, argv, std::cout, std::cerr);
    if (parsed.exitStatus) return *parsed.exitStatus;
    try {
        vork::writeFile(parsed.arguments[0], vork::encodeArchive(spriteArchive()));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
