// Arbitrary bytes as an edited picture for pack: the picture readers must
// read it or refuse it, never crash or read outside their buffers; a picture
// read is matched to its own palette and, when its shape allows, cut into
// tiles that must give it back exactly.

#include "archive/archive_builder.h"
#include "archive/picture_tiling.h"
#include "archive/rendered_picture.h"
#include "codecs/picture_formats.h"
#include "packing/pack_plan.h"
#include "packing/picture_colors.h"

#include <cstdlib>
#include <span>

namespace {

vork::IndexedPicture shownBy(const std::vector<vork::TileData>& tiles) {
    std::vector<std::uint8_t> archive;
    vork::VectorSink sink(archive);
    vork::ArchiveBuilder builder(sink, vork::ArchiveHeader{});
    const vork::ImageRecord record = builder.appendTiles(tiles);
    builder.appendPalette({});
    builder.appendImageRecord(record);
    builder.finish();
    const vork::MemorySource source(archive);
    return vork::indexedPictureOf(vork::renderPicture(source, 0, std::nullopt).picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    vork::SourceImage image;
    try {
        image = vork::readPictureOfAnyFormat(bytes);
    } catch (const vork::UnreadablePicture&) {
        return 0;
    }
    if (image.pixels.size() != std::size_t(image.width) * image.height * (image.indexed ? 1 : 4)) {
        std::abort();
    }
    vork::IndexedPicture picture;
    try {
        const vork::ColorTable palette = vork::paletteOfImage(image);
        picture = vork::matchColors(image, palette, false);
    } catch (const vork::RefusedPicture&) {
        return 0;  // truecolour, or an index past the picture's palette
    }
    if (vork::findShapeFault(picture)) return 0;
    const vork::IndexedPicture back = shownBy(vork::cutIntoTiles(picture));
    if (back.width != picture.width || back.height != picture.height ||
        back.pixels != picture.pixels) {
        std::abort();
    }
    return 0;
}
