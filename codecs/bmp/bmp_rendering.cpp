/*
 * Encodes a picture as BMP into rendering.file, from the tiles when readTilesOrAssemble returns
 * them and otherwise from rendered.picture. Both ways use the palette already in
 * rendering.rendered.
 */
#include "codecs/bmp/bmp_rendering.h"

#include "archive/bmp_encoder.h"

namespace vork {

void renderBmpRecordFile(RenderingBuffers& rendering, const ByteSource& archive, const PictureLook&,
                         const StopRequest& stop) {
    const RenderedPicture& rendered = rendering.rendered;
    if (const auto run = readTilesOrAssemble(rendering, archive, stop)) {
        encodeBmpInto(rendering.file, *run, rendered.palette);
    } else {
        encodeBmpInto(rendering.file, rendered.picture, rendered.palette);
    }
}

}  // namespace vork
