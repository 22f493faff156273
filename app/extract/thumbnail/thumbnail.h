#pragma once
// vork74-extract thumbnail: picture 0 of an archive as a small PNG, for file
// managers.

#include "archive/byte_source.h"
#include "codecs/image/rgb_image.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace vork {

struct ThumbnailOptions {
    std::string archive;
    std::string output;  // "-": standard output
    int size = 0;        // the PNG fits in size x size pixels
};

// Tile data a thumbnail reads at most: 32 times the tiles that cover the
// canvas, more than any picture made to be seen needs. Holes are free.
inline constexpr std::uint64_t kThumbnailReadBudget = 8 << 20;

// Picture 0 of archive in its palette colours, read from at most
// kThumbnailReadBudget bytes: only record 0 is looked at, and a picture whose
// tiles hold more data than that is drawn as far as the budget reaches, as
// if the file ended there. So a thumbnail costs a bounded time and memory on
// any file. Throws std::runtime_error naming name when record 0 holds no
// picture.
RgbImage thumbnailPicture(const ByteSource& archive, const std::string& name);

// Writes picture 0, the first counted picture, in its palette colours,
// reduced to fit (never enlarged), as an RGB PNG put in place atomically.
// Returns 0, or 1 with one message on err: the archive holds no counted
// picture or the output is the archive itself (nothing is written), or a
// file cannot be opened or written. Temporary files a killed run left for
// the output are removed first (removeAbandonedTemporariesOf).
int runThumbnail(const ThumbnailOptions& options, std::ostream& err);

}  // namespace vork
