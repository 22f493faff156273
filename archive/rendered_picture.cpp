#include "rendered_picture.h"

namespace vork {

RenderedPicture renderPicture(const ByteSource& archive, std::uint32_t number,
                              std::optional<TColor> background, const StopRequest& stop,
                              const ColorTable& earlierPalette) {
    const std::uint32_t tileCount = readTileCount(archive).value_or(0);
    ColorTable palette = earlierPalette;
    readPalette(archive, tileCount, palette);
    if (background) palette[0] = paletteEntryFromTColor(*background);

    const ImageRecord record = readImageRecord(archive, tileCount, number);
    return {record, assemblePicture(archive, record, stop), palette};
}

}  // namespace vork
