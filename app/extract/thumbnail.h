#pragma once
// vork74-extract thumbnail: picture 0 of an archive as a small PNG, for file
// managers.

#include <iosfwd>
#include <string>

namespace vork {

struct ThumbnailOptions {
    std::string archive;
    std::string output;  // "-": standard output
    int size = 0;        // the PNG fits in size x size pixels
};

// Writes picture 0, the first counted picture, in its palette colours,
// reduced to fit (never enlarged), as an RGB PNG put in place atomically.
// Returns 0, or 1 with one message on err: the archive holds no counted
// picture or the output is the archive itself (nothing is written), or a
// file cannot be opened or written. Temporary files a killed run left for
// the output are removed first (removeAbandonedTemporariesOf).
int runThumbnail(const ThumbnailOptions& options, std::ostream& err);

}  // namespace vork
