#pragma once
// The thumbnail command on vork74-extract's command line.

#include "thumbnail.h"

namespace CLI {
class App;
}

namespace vork {

struct ThumbnailCommand {
    ThumbnailOptions options;
};

// The largest thumbnail side accepted: beyond the 512 x 512 canvas, as file
// managers ask for sizes up to 1024.
inline constexpr int kLargestThumbnailSide = 4096;

// Adds "thumbnail ARCHIVE OUTPUT SIZE" to app, filling command when parsed.
CLI::App* addThumbnailCommand(CLI::App& app, ThumbnailCommand& command);

}  // namespace vork
