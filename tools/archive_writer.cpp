/*
 * Puts archives together in memory. addPicture keeps tiles and records in step, and encodeArchive
 * passes them to an ArchiveBuilder in a set order: tiles, palette, records, finish.
 */
#include "tools/archive_writer.h"

#include <fstream>
#include <stdexcept>

namespace vork {

std::uint32_t ArchiveContents::addPicture(const std::vector<TileData>& pictureTiles) {
    // The record comes before the insert, while tiles.size() is still the index of the picture's
    // first tile: with 2 tiles held, it is 2.
    images.push_back({static_cast<std::uint32_t>(tiles.size()),
                      static_cast<std::uint32_t>(pictureTiles.size()), chr::ImageMarker});
    tiles.insert(tiles.end(), pictureTiles.begin(), pictureTiles.end());
    return static_cast<std::uint32_t>(images.size() - 1);
}

std::vector<std::uint8_t> encodeArchive(const ArchiveContents& contents) {
    std::vector<std::uint8_t> out;
    VectorSink sink(out);
    ArchiveBuilder builder(sink, ArchiveHeader{});
    builder.appendTiles(contents.tiles);
    builder.appendPalette(contents.palette);
    for (const ImageEntry& image : contents.images) {
        builder.appendImageRecord({image.firstTile, image.tileCount, image.marker});
    }
    builder.finish();
    return out;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Flushing pushes out buffered bytes, so a failed open, write or flush all end here.
    if (!file.flush()) throw std::runtime_error("Cannot write \"" + path + "\"");
}

}  // namespace vork
