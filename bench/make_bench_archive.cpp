// Writes the export benchmark's archive: 3000 pictures of 64 tiles, an 8 x 8
// grid with gaps that grow from picture to picture, so the pictures run from
// 143 x 143 to 199 x 199 pixels.

#include "bench/generator_command_line.h"
#include "tools/archive_writer.h"

#include <exception>
#include <iostream>

namespace {

constexpr int kPictures = 3000;
constexpr int kGridSide = 8;

std::vector<vork::TileData> pictureTiles(int picture) {
    // The step runs from 18 to 26 and starts again every nine pictures. Tiles are 16 pixels wide,
    // so the gaps are 2 to 10 pixels.
    const int step = 18 + picture % 9;
    std::vector<vork::TileData> tiles;
    for (int t = 0; t < kGridSide * kGridSide; ++t) {
        vork::TileData tile;
        tile.x = static_cast<std::uint16_t>(t % kGridSide * step);
        tile.y = static_cast<std::uint16_t>(t / kGridSide * step);
        for (std::size_t i = 0; i < tile.pixels.size(); ++i) {
            // Indices stay within 1 to 255, so no pixel has index 0. In picture 0, tile 1 starts
            // at 1 + 7 = 8 and counts up, going from 255 back to 1.
            tile.pixels[i] = static_cast<std::uint8_t>(1 + (picture + t * 7 + i) % 255);
        }
        tiles.push_back(tile);
    }
    return tiles;
}

vork::ArchiveContents benchArchive() {
    vork::ArchiveContents contents;
    for (std::uint32_t i = 0; i < contents.palette.size(); ++i) {
        // The entries all differ, since i itself is one of the three bytes: entry 2 is 0x02FD0E.
        contents.palette[i] = (i << 16) | ((255 - i) << 8) | (i * 7 % 256);
    }
    for (int p = 0; p < kPictures; ++p) contents.addPicture(pictureTiles(p));
    return contents;
}

}  // namespace

int main(int argc, char** argv) {
    const vork::GeneratorArguments parsed = vork::parseGeneratorArguments(
        {"make_bench_archive", "OUTPUT.chr", 1, 1,
         "Writes the export benchmark's archive of 3000 dense 64-tile pictures."},
        argc, argv, std::cout, std::cerr);
    // Set after --help or a usage error, so neither gets as far as creating a file. Past this
    // point arguments[0] exists, because one argument is required.
    if (parsed.exitStatus) return *parsed.exitStatus;
    try {
        vork::writeFile(parsed.arguments[0], vork::encodeArchive(benchArchive()));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
