#pragma once
// One picture as it appears on a contact sheet.

#include "archive/archive_format.h"
#include "archive/picture.h"
#include "codecs/image/rgba_canvas.h"

namespace vork {

// The picture in the colours of palette (words 0x00RRGGBB), fitted into a
// side x side square: pixel for pixel when it fits, else reduced to fit,
// keeping its aspect ratio, each pixel the area-weighted mean of those it
// covers. With transparentBackground index 0 is fully transparent and the
// mean weighs colours by their opacity, so the background colour does not
// tint the edges of a reduced picture.
RgbaCanvas fitPicture(const Picture& picture, const ColorTable& palette, int side,
                      bool transparentBackground);

}  // namespace vork
