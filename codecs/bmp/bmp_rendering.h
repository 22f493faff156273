#pragma once
// The BMP file the exporter writes for a picture of an archive.

#include "byte_source.h"
#include "picture_look.h"
#include "rendered_picture.h"

#include <cstdint>

namespace vork {

// Reads picture number's record of archive and its palette over what
// rendering.rendered.palette holds, in look; when the record holds a
// picture, rendering.file then holds its BMP file. When stop asks for it the
// file may be left incomplete.
void renderBmpFile(RenderingBuffers& rendering, const ByteSource& archive, std::uint32_t number,
                   const PictureLook& look, const StopRequest& stop);

// The same for a record, holding a picture, and palette rendering.rendered
// holds already; the look is in the palette.
void renderBmpRecordFile(RenderingBuffers& rendering, const ByteSource& archive,
                         const PictureLook& look, const StopRequest& stop);

}  // namespace vork
