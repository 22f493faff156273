/*
 * Completes a PNG whose head is already in the buffer, by wrapping a finished zlib stream in IDAT
 * chunks and adding the fixed end chunk.
 */
#include "codecs/png/compressed_png.h"

#include "codecs/png/png_chunks.h"

#include <algorithm>

namespace vork {
namespace {

// A chunk's length is below 2^31.
constexpr std::size_t kLargestChunk = 0x7FFFFFFF;

}  // namespace

void appendPngImageDataAndEnd(std::vector<std::uint8_t>& file,
                              std::span<const std::uint8_t> zlibStream) {
    // The test comes last so that even an empty stream gets one IDAT chunk.
    do {
        const std::size_t length = std::min(zlibStream.size(), kLargestChunk);
        const std::size_t start = beginChunk(file, "IDAT");
        file.insert(file.end(), zlibStream.begin(), zlibStream.begin() + length);
        endChunk(file, start);
        zlibStream = zlibStream.subspan(length);
    } while (!zlibStream.empty());
    file.insert(file.end(), kPngEnd.begin(), kPngEnd.end());
}

}  // namespace vork
