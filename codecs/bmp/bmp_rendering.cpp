#include "bmp/bmp_rendering.h"

#include "bmp_encoder.h"

namespace vork {

void renderBmpFile(RenderingBuffers& rendering, const ByteSource& archive, std::uint32_t number,
                   const PictureLook& look, const StopRequest& stop) {
    readRecordAndPalette(rendering.rendered, archive, number, look.background);
    if (rendering.rendered.holdsPicture()) renderBmpRecordFile(rendering, archive, look, stop);
}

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
