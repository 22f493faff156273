#pragma once
// vork74-extract info: what an archive holds, and which pictures are damaged.

#include "options.h"

#include <iosfwd>

namespace vork {

// Prints the tile count N, the picture count and, for each counted picture,
// its number, first tile, tile count, width, height and damage (tiles past
// the end of the file, tiles outside the canvas, a tile range past tile
// 0xFFFFFFFF), as text or JSON. Pictures are printed as they are read, so
// memory does not grow with the archive. Returns 0, or 1 when the archive
// cannot be opened (message on err naming it).
int runInfo(const InfoOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vork
