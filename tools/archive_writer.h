#pragma once
// Builds character archives for tests, benchmarks and the demo. The program
// itself only ever reads archives.

#include "archive/archive_builder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vork {

struct ImageEntry {
    std::uint32_t firstTile = 0;
    std::uint32_t tileCount = 0;
    std::uint32_t marker = chr::ImageMarker;
};

struct ArchiveContents {
    std::vector<TileData> tiles;
    ColorTable palette{};
    std::vector<ImageEntry> images;

    // Appends tiles and a marked record for them; returns the picture number.
    std::uint32_t addPicture(const std::vector<TileData>& pictureTiles);
};

// The archive as ArchiveBuilder writes it, header zero but for the tile
// count.
std::vector<std::uint8_t> encodeArchive(const ArchiveContents& contents);

// Throws std::runtime_error naming the file when it cannot be written.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace vork
