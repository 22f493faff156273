#pragma once
// One picture of an archive with the palette it is shown in, read without
// any global state. Encoding it (BMP, PNG) is the caller's choice.

#include "archive/archive_format.h"
#include "archive/byte_source.h"
#include "archive/color.h"
#include "archive/picture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vork {

struct RenderedPicture {
    ImageRecord record;
    Picture picture;
    ColorTable palette;

    // Whether the record carries the marker; only then is there a picture to
    // write.
    bool holdsPicture() const { return record.holdsPicture(); }
};

// The palette a picture of archive is shown in: the file's palette read over
// what palette holds (bytes past the end of the file keep their value), then
// background, when given, in entry 0. Never throws.
void readShownPaletteInto(ColorTable& palette, const ByteSource& archive, std::uint32_t tileCount,
                          std::optional<TColor> background);

// The same over a palette of zeros, as a fresh process has it.
ColorTable readShownPalette(const ByteSource& archive, std::optional<TColor> background);

// Reads picture number's record into rendered.record and its palette over
// what rendered.palette holds, as renderPictureInto does, without assembling
// the picture. Never throws.
void readRecordAndPalette(RenderedPicture& rendered, const ByteSource& archive,
                          std::uint32_t number, std::optional<TColor> background);

// Assembles picture number and reads the palette over earlierPalette: the
// bytes the file lacks keep their value from it, all zero by default.
// background, when given, replaces entry 0. Never throws. When stop asks for
// it the tile walk ends early and the result is incomplete: the caller drops
// it.
RenderedPicture renderPicture(const ByteSource& archive, std::uint32_t number,
                              std::optional<TColor> background, const StopRequest& stop = {},
                              const ColorTable& earlierPalette = {});

// The same into rendered: its palette is read over what rendered.palette
// holds, its picture is fresh or kept from an earlier call (see
// assemblePictureInto).
void renderPictureInto(RenderedPicture& rendered, const ByteSource& archive, std::uint32_t number,
                       std::optional<TColor> background, const StopRequest& stop = {});

// What rendering pictures one after another keeps from one to the next, so
// that a picture costs no allocation once the buffers have grown.
struct RenderingBuffers {
    RenderedPicture rendered;         // the record, the palette, a large picture's canvas
    std::vector<std::uint8_t> tiles;  // the tile records of a picture read in one piece
    std::vector<std::uint8_t> file;   // the picture's file
};

// The tiles of the picture whose record rendering.rendered holds, for an
// encoder that places them straight into its file's rows, with no canvas to
// clear and copy out of: a picture whose tiles are read in one piece comes
// back as that run (in rendering.tiles). A larger one is assembled on
// rendering.rendered.picture, and nothing comes back. Never throws but for
// lack of memory.
std::optional<TileRun> readTilesOrAssemble(RenderingBuffers& rendering, const ByteSource& archive,
                                           const StopRequest& stop = {});

}  // namespace vork
