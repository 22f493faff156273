#pragma once
// One zlib stream compressed a piece at a time, so that data larger than
// memory can go through libdeflate, which compresses whole buffers only.
// Each piece is compressed on its own; a piece followed by another loses its
// final-block mark and ends with an empty stored block, which brings the
// stream to a byte boundary, so the pieces read as one stream. A single
// piece gives exactly libdeflate's zlib stream.

#include <cstdint>
#include <span>
#include <vector>

struct libdeflate_compressor;

namespace vork {

class ZlibStream {
public:
    // compressionLevel: libdeflate's, 1 (fastest) to 12 (smallest).
    explicit ZlibStream(int compressionLevel);

    // Appends the compressed form of data to out; with last, also the end of
    // the stream. Nothing may follow a last piece. Each piece is independent
    // of the one before: no match reaches back into it.
    void append(std::span<const std::uint8_t> data, bool last, std::vector<std::uint8_t>& out);

private:
    libdeflate_compressor& compressor_;
    int compressionLevel_;
    bool started_ = false;
    std::uint32_t adler_ = 1;  // Adler-32 of everything appended so far
};

}  // namespace vork
