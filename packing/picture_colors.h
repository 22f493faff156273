#pragma once
// An edited picture's colours against the archive's palette: the indices a
// picture uses must show the archive's colours, or, with remapping, every
// colour it shows must be one of the archive's.

#include "archive/archive_format.h"
#include "archive/picture_tiling.h"
#include "codecs/image/source_image.h"

namespace vork {

// The picture's palette indices as the archive will hold them. Without
// remap, image must be indexed and every index it uses but 0 (the
// background, which an export may have recoloured) must show the archive's
// colour there. With remap, each pixel takes the lowest index whose colour
// it shows, a fully transparent pixel index 0; partly transparent pixels go
// by their colour. Colours are compared as red, green and blue. Throws
// RefusedPicture naming the index or pixel and the colours at fault.
IndexedPicture matchColors(SourceImage image, const ColorTable& palette, bool remap);

// The image's own palette as an archive's: its colours in order, entries it
// lacks black. Throws RefusedPicture (NoPaletteToGive) for a truecolour
// image.
ColorTable paletteOfImage(const SourceImage& image);

}  // namespace vork
