#pragma once
// A picture whose BMP bytes are written out by hand, not produced by the code
// under test: one tile at (0, 0) shaped like an upside-down "L" with a dot,
// so a flip, a transposition, a padding fault or a palette byte swap changes
// the bytes.

#include <cstdint>
#include <vector>

namespace vork::testing {

// Picture 0: the tile; picture 1: no marker. Palette entries 1 to 3 are
// distinct, the fourth byte included; the others are 0.
std::vector<std::uint8_t> goldenArchive();

// The 17 x 17 BMP of picture 0.
std::vector<std::uint8_t> goldenBmp();

}  // namespace vork::testing
