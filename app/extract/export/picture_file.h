#pragma once
// The file an exported picture becomes: rendered and encoded in the format
// the export asks for.

#include "byte_source.h"
#include "export/export_options.h"
#include "rendered_picture.h"

#include <cstdint>

namespace vork {

// Renders picture number into rendering, reading it from archive; when its
// record holds a picture, rendering.file then holds its file, BMP or PNG,
// with options' background and transparency. The buffers are kept from
// picture to picture.
void renderPictureFile(RenderingBuffers& rendering, const ByteSource& archive, std::uint32_t number,
                       const ExportOptions& options, const StopRequest& stop);

}  // namespace vork
