#pragma once
// Building the tiles of many pictures on several threads while the archive
// takes them in order: each worker holds one picture at a time and waits
// until the pictures before it are written.

#include "archive_builder.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

namespace vork {

// Calls build(i) for i = 0 ... count - 1 on up to jobs threads (the calling
// thread alone when none can be started) and take(i, tiles) with what it
// returned, in order of i and one at a time. Stops taking new items once
// stop turns non-zero. The first exception that build or take throws ends the
// work and is thrown again here.
void buildInOrder(std::size_t count, unsigned jobs,
                  const std::function<std::vector<TileData>(std::size_t)>& build,
                  const std::function<void(std::size_t, std::vector<TileData>&)>& take,
                  const std::atomic<int>& stop);

}  // namespace vork
