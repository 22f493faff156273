#pragma once
// The palette PNG file the exporter writes for a picture of an archive, made
// in two stages around a compressor given from outside: first the file's
// head and the image data to compress, then, from the compressed data
// alone, the rest of the file (appendPngImageDataAndEnd,
// png/compressed_png.h).

#include "archive/archive_format.h"
#include "archive/byte_source.h"
#include "archive/picture.h"
#include "archive/rendered_picture.h"
#include "codecs/picture_look.h"

#include <cstdint>
#include <vector>

namespace vork {

// Appends to file the head of the 8-bit palette PNG of picture's width() x
// height() corner of the canvas, with all 256 entries of palette (index 0
// fully transparent with transparentBackground), and to imageData its rows,
// each behind filter type None.
void appendIndexedPngStart(std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& imageData,
                           const Picture& picture, const ColorTable& palette,
                           bool transparentBackground);

// The same, replacing what rendering.file and imageData held, for the
// picture whose record, holding a picture, and palette rendering.rendered
// holds, in look; the picture is assembled on rendering.rendered.picture.
// When stop asks for it the picture may be left incomplete.
void renderPngRecordFileStart(RenderingBuffers& rendering, const ByteSource& archive,
                              const PictureLook& look, const StopRequest& stop,
                              std::vector<std::uint8_t>& imageData);

}  // namespace vork
