#pragma once
// The BMP file the exporter writes for a picture of an archive.

#include "archive/byte_source.h"
#include "archive/rendered_picture.h"
#include "codecs/picture_look.h"

#include <cstdint>

namespace vork {

// Into rendering.file the BMP file of the picture whose record, holding a
// picture, and palette rendering.rendered holds already; the look is in the
// palette. When stop asks for it the file may be left incomplete.
void renderBmpRecordFile(RenderingBuffers& rendering, const ByteSource& archive,
                         const PictureLook& look, const StopRequest& stop);

}  // namespace vork
