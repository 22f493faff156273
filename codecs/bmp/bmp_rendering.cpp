#include "bmp/bmp_rendering.h"

#include "bmp_encoder.h"

namespace vork {

void renderBmpFile(RenderingBuffers& rendering, const ByteSource& archive, std::uint32_t number,
                   const PictureLook& look, const StopRequest& stop) {
    RenderedPicture& rendered = rendering.rendered;
    readRecordAndPalette(rendered, archive, number, look.background);
    if (!rendered.holdsPicture()) return;
    if (const auto run = readTilesOrAssemble(rendering, archive, stop)) {
        encodeBmpInto(rendering.file, *run, rendered.palette);
    } else {
        encodeBmpInto(rendering.file, rendered.picture, rendered.palette);
    }
}

}  // namespace vork
