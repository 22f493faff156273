#pragma once
// One picture of an archive with the palette it is shown in, read without
// any global state. Encoding it (BMP, PNG) is the caller's choice.

#include "archive_format.h"
#include "byte_source.h"
#include "color.h"
#include "picture.h"

#include <cstdint>
#include <optional>

namespace vork {

struct RenderedPicture {
    ImageRecord record;
    Picture picture;
    ColorTable palette;

    // Whether the record carries the marker; only then is there a picture to
    // write.
    bool holdsPicture() const { return record.holdsPicture(); }
};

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

}  // namespace vork
