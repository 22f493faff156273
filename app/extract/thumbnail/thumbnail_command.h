#pragma once
// The thumbnail command on vork74-extract's command line.

#include "app/extract/thumbnail/thumbnail.h"

namespace CLI {
class App;
}

namespace vork {

struct ThumbnailCommand {
    ThumbnailOptions options;
};

// File managers ask for sides up to 1024; a side past this is taken for a
// mistake rather than a request.
inline constexpr int kLargestThumbnailSide = 4096;

// Adds "thumbnail ARCHIVE OUTPUT SIZE" to app, filling command when parsed.
CLI::App* addThumbnailCommand(CLI::App& app, ThumbnailCommand& command);

}  // namespace vork
