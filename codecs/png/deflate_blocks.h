#pragma once
// Where the final block of a raw deflate stream lies, found by walking its
// block headers and codes without producing output: what joining streams
// compressed one by one into one stream needs.

#include <cstdint>
#include <span>

namespace vork {

struct FinalBlock {
    std::uint64_t startBit = 0;  // its header's first bit, the final-block mark
    std::uint64_t endBit = 0;    // just past its end-of-block code
};

// The final block of the deflate stream at the start of data, bits counted
// from the least significant bit of data[0] on. Throws std::runtime_error
// when data does not hold a complete, valid stream.
FinalBlock findFinalBlock(std::span<const std::uint8_t> data);

}  // namespace vork
