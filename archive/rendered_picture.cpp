/*
 * Reads a picture's record and palette first, then its tiles, either onto the canvas or as one
 * run. The filling functions work on structures the caller owns, so palette bytes and buffers can
 * carry over from one picture to the next.
 */
#include "archive/rendered_picture.h"

namespace vork {

void readRecordAndPalette(RenderedPicture& rendered, const ByteSource& archive,
                          std::uint32_t number, std::optional<TColor> background) {
    // An archive whose tile count can't be read is treated as having 0 tiles.
    const std::uint32_t tileCount = readTileCount(archive).value_or(0);
    readShownPaletteInto(rendered.palette, archive, tileCount, background);
    rendered.record = readImageRecord(archive, tileCount, number);
}

void readShownPaletteInto(ColorTable& palette, const ByteSource& archive, std::uint32_t tileCount,
                          std::optional<TColor> background) {
    readPalette(archive, tileCount, palette);
    // Comes after the file's palette, which would overwrite entry 0.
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

// The record in rendering.rendered must be filled beforehand, as its tile count alone decides the
// path. When a run comes back, rendered.picture was not touched and may still hold an earlier
// picture; the run's tiles lie in rendering.tiles, so that buffer must stay unchanged while the
// run is in use.
std::optional<TileRun> readTilesOrAssemble(RenderingBuffers& rendering, const ByteSource& archive,
                                           const StopRequest& stop) {
    RenderedPicture& rendered = rendering.rendered;
    // A tile walk reads a range this size in one piece too.
    if (rendered.record.tileCount <= kTilesPerRead) {
        return readTileRun(archive, rendered.record, rendering.tiles);
    }
    assemblePictureInto(rendered.picture, archive, rendered.record, stop);
    return std::nullopt;
}

RenderedPicture renderPicture(const ByteSource& archive, std::uint32_t number,
                              std::optional<TColor> background, const StopRequest& stop,
                              const ColorTable& earlierPalette) {
    RenderedPicture rendered{{}, {}, earlierPalette};
    renderPictureInto(rendered, archive, number, background, stop);
    return rendered;
}

}  // namespace vork
