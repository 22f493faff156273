#include "archive_writer.h"

#include "little_endian.h"

#include <fstream>
#include <stdexcept>

namespace vork {

std::uint32_t ArchiveContents::addPicture(const std::vector<TileData>& pictureTiles) {
    images.push_back({static_cast<std::uint32_t>(tiles.size()),
                      static_cast<std::uint32_t>(pictureTiles.size()), ImageMarker});
    tiles.insert(tiles.end(), pictureTiles.begin(), pictureTiles.end());
    return static_cast<std::uint32_t>(images.size() - 1);
}

std::vector<std::uint8_t> encodeArchive(const ArchiveContents& contents) {
    std::vector<std::uint8_t> out(kHeaderSize, 0);
    writeU32Le(out.data() + kTileCountOffset, static_cast<std::uint32_t>(contents.tiles.size()));
    for (const TileData& tile : contents.tiles) {
        appendU16Le(out, tile.x);
        appendU16Le(out, tile.y);
        out.insert(out.end(), tile.pixels.begin(), tile.pixels.end());
    }
    for (const std::uint32_t entry : contents.palette) appendU32Le(out, entry);
    for (const ImageEntry& image : contents.images) {
        appendU32Le(out, image.firstTile);
        appendU32Le(out, image.tileCount);
        appendU32Le(out, image.marker);
    }
    return out;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) throw std::runtime_error("Cannot write \"" + path + "\"");
}

}  // namespace vork
