/*
 * Renders one picture and encodes it as BMP in a single call, or as PNG in two steps through the
 * shared buffers.
 */
#include "export/picture_file.h"

#include "bmp_encoder.h"
#include "png/png_encoder.h"

namespace vork {

void renderPictureFile(RenderingBuffers& rendering, const ByteSource& archive, std::uint32_t number,
                       const ExportOptions& options, const StopRequest& stop) {
    // As in a fresh process: nothing left from earlier pictures.
    rendering.rendered.palette = {};
    if (options.format == PictureFormat::Bmp) {
        return renderBmpInto(rendering, archive, number, options.background, stop);
    }
    RenderedPicture& rendered = rendering.rendered;
    renderPictureInto(rendered, archive, number, options.background, stop);
    // Without a picture rendering.file is not touched here and may still hold an earlier picture,
    // so callers must check holdsPicture first.
    if (rendered.holdsPicture()) {
        rendering.file = encodePng(rendered.picture, rendered.palette, options.transparent);
    }
}

}  // namespace vork
