#include "rendered_picture.h"

#include "bmp_encoder.h"

namespace vork {
namespace {

// The record, and the palette over what rendered holds.
void readRecordAndPalette(RenderedPicture& rendered, const ByteSource& archive,
                          std::uint32_t number, std::optional<TColor> background) {
    const std::uint32_t tileCount = readTileCount(archive).value_or(0);
    readShownPaletteInto(rendered.palette, archive, tileCount, background);
    rendered.record = readImageRecord(archive, tileCount, number);
}

}  // namespace

void readShownPaletteInto(ColorTable& palette, const ByteSource& archive, std::uint32_t tileCount,
                          std::optional<TColor> background) {
    readPalette(archive, tileCount, palette);
    if (background) palette[0] = paletteEntryFromTColor(*background);
}

ColorTable readShownPalette(const ByteSource& archive, std::optional<TColor> background) {
    ColorTable palette{};
    readShownPaletteInto(palette, archive, readTileCount(archive).value_or(0), background);
    return palette;
}

void renderPictureInto(RenderedPicture& rendered, const ByteSource& archive, std::uint32_t number,
                       std::optional<TColor> background, const StopRequest& stop) {
    readRecordAndPalette(rendered, archive, number, background);
    assemblePictureInto(rendered.picture, archive, rendered.record, stop);
}

RenderedPicture renderPicture(const ByteSource& archive, std::uint32_t number,
                              std::optional<TColor> background, const StopRequest& stop,
                              const ColorTable& earlierPalette) {
    RenderedPicture rendered{{}, {}, earlierPalette};
    renderPictureInto(rendered, archive, number, background, stop);
    return rendered;
}

void renderBmpInto(RenderingBuffers& rendering, const ByteSource& archive, std::uint32_t number,
                   std::optional<TColor> background, const StopRequest& stop) {
    RenderedPicture& rendered = rendering.rendered;
    readRecordAndPalette(rendered, archive, number, background);
    if (!rendered.holdsPicture()) return;
    // A tile walk reads a range this size in one piece too.
    if (rendered.record.tileCount <= kTilesPerRead) {
        const TileRun run = readTileRun(archive, rendered.record, rendering.tiles);
        encodeBmpInto(rendering.file, run, rendered.palette);
    } else {
        assemblePictureInto(rendered.picture, archive, rendered.record, stop);
        encodeBmpInto(rendering.file, rendered.picture, rendered.palette);
    }
}

}  // namespace vork
