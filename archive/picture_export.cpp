/*
 * Turns one archive picture into BMP bytes, reading the palette first, then the record, then the
 * tiles.
 */
#include "picture_export.h"

#include "bmp_encoder.h"

namespace vork {

RenderedPicture renderPicture(const ByteSource& archive, std::uint32_t number, ColorTable& palette,
                              std::optional<std::uint32_t> background, const StopRequest& stop) {
    const std::uint32_t tileCount = readTileCount(archive).value_or(0);
    readPalette(archive, tileCount, palette);
    // Has to follow readPalette, which would otherwise overwrite entry 0 with the file's colour.
    if (background) palette[0] = colorToRgbQuad(*background);

    const ImageRecord record = readImageRecord(archive, tileCount, number);
    RenderedPicture result{record, assemblePicture(archive, record, stop), std::nullopt};
    if (record.holdsPicture()) result.bmp = encodeBmp(result.picture, palette);
    return result;
}

}  // namespace vork
