/*
 * Produces the uncompressed beginnings of a palette PNG in two buffers, one for the file's head
 * and one for the rows a compressor takes next. For an archive record the picture is assembled
 * first, since its size goes into the head, and both buffers are emptied before the shared
 * appending step fills them.
 */
#include "codecs/png/png_rendering.h"

#include "codecs/png/png_head.h"
#include "codecs/png/row_filter.h"

#include <span>

namespace vork {

void appendIndexedPngStart(std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& imageData,
                           const Picture& picture, const ColorTable& palette,
                           bool transparentBackground) {
    const int width = picture.width();
    const int height = picture.height();
    appendPngHead(file, {.width = width,
                         .height = height,
                         .pixels = PngPixels::Indexed,
                         .palette = &palette,
                         .transparentIndexZero = transparentBackground});
    // One byte more than the width per row for the filter type: 100 x 50 pixels add 101 * 50 =
    // 5050 bytes.
    imageData.reserve(imageData.size() +
                      (static_cast<std::size_t>(width) + 1) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        // Canvas rows lie kCanvasSide apart however narrow the picture is, so only the first width
        // bytes of each are taken.
        appendIndexedRow(std::span(picture.canvas)
                             .subspan(static_cast<std::size_t>(row) * kCanvasSide,
                                      static_cast<std::size_t>(width)),
                         imageData);
    }
}

void renderPngRecordFileStart(RenderingBuffers& rendering, const ByteSource& archive,
                              const PictureLook& look, const StopRequest& stop,
                              std::vector<std::uint8_t>& imageData) {
    RenderedPicture& rendered = rendering.rendered;
    assemblePictureInto(rendered.picture, archive, rendered.record, stop);
    // Clearing keeps the vectors' capacity, so later pictures can reuse the memory.
    rendering.file.clear();
    imageData.clear();
    appendIndexedPngStart(rendering.file, imageData, rendered.picture, rendered.palette,
                          look.transparent);
}

}  // namespace vork
