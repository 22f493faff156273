#pragma once
// The archives of the golden folder (tests/golden/archives): small, with an
// odd width, asymmetric tiles and distinct palette entries, so a flip, a
// channel swap or a padding fault changes the bytes of every output.

#include "tools/archive_writer.h"

#include <string>
#include <vector>

namespace vork {

struct GoldenArchive {
    std::string fileName;  // "odd.chr"
    std::vector<std::uint8_t> bytes;
};

// odd.chr: two counted pictures (19 x 20, and 26 x 21 of two overlapping
// tiles), an unmarked record, then a picture only --hidden reaches (22 x 17).
// damaged.chr: one picture of each kind of damage the info report names,
// beside a clean one and an empty one.
std::vector<GoldenArchive> goldenArchives();

}  // namespace vork
