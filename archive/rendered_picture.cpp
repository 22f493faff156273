#include "rendered_picture.h"

namespace vork {

void renderPictureInto(RenderedPicture& rendered, const ByteSource& archive, std::uint32_t number,
                       std::optional<TColor> background, const StopRequest& stop) {
    const std::uint32_t tileCount = readTileCount(archive).value_or(0);
    readPalette(archive, tileCount, rendered.palette);
    if (background) rendered.palette[0] = paletteEntryFromTColor(*background);

    rendered.record = readImageRecord(archive, tileCount, number);
    assemblePictureInto(rendered.picture, archive, rendered.record, stop);
}

RenderedPicture renderPicture(const ByteSource& archive, std::uint32_t number,
                              std::optional<TColor> background, const StopRequest& stop,
                              const ColorTable& earlierPalette) {
    RenderedPicture rendered{{}, {}, earlierPalette};
    renderPictureInto(rendered, archive, number, background, stop);
    return rendered;
}

}  // namespace vork
