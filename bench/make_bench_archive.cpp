// Writes the export benchmark's archive: 3000 pictures of 64 tiles, an 8 x 8
// grid with gaps that grow from picture to picture, so the pictures run from
// 143 x 143 to 199 x 199 pixels.

#include "archive_writer.h"

#include <exception>
#include <iostream>

namespace {

constexpr int kPictures = 3000;
constexpr int kGridSide = 8;

std::vector<vork::TileSpec> pictureTiles(int picture) {
    const int step = 18 + picture % 9;
    std::vector<vork::TileSpec> tiles;
    for (int t = 0; t < kGridSide * kGridSide; ++t) {
        vork::TileSpec tile;
        tile.x = static_cast<std::uint16_t>(t % kGridSide * step);
        tile.y = static_cast<std::uint16_t>(t / kGridSide * step);
        for (std::size_t i = 0; i < tile.pixels.size(); ++i) {
            tile.pixels[i] = static_cast<std::uint8_t>(1 + (picture + t * 7 + i) % 255);
        }
        tiles.push_back(tile);
    }
    return tiles;
}

vork::ArchiveSpec benchArchive() {
    vork::ArchiveSpec spec;
    for (std::uint32_t i = 0; i < spec.palette.size(); ++i) {
        spec.palette[i] = (i << 16) | ((255 - i) << 8) | (i * 7 % 256);
    }
    for (int p = 0; p < kPictures; ++p) spec.addPicture(pictureTiles(p));
    return spec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_bench_archive OUTPUT.chr\n";
        return 2;
    }
    try {
        vork::writeFile(argv[1], vork::encodeArchive(benchArchive()));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
