#include "codecs/png/zlib_stream.h"

#include "codecs/png/deflate_blocks.h"
#include "codecs/png/png_chunks.h"

#include <libdeflate.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace vork {
namespace {

constexpr int kLevels = 13;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

// One compressor per thread and level, kept: setting one up costs more than
// compressing a small picture.
libdeflate_compressor& threadCompressor(int level) {
    if (level < 1 || level >= kLevels) throw std::logic_error("No such compression level");
    thread_local std::array<std::unique_ptr<libdeflate_compressor, CompressorDeleter>, kLevels>
        compressors;
    auto& compressor = compressors[static_cast<std::size_t>(level)];
    if (!compressor) compressor.reset(libdeflate_alloc_compressor(level));
    if (!compressor) throw std::runtime_error("Cannot start the PNG encoder");
    return *compressor;
}

// CMF and FLG: deflate with a 32 KiB window, the level's speed class as
// libdeflate states it, and the check bits that make the pair a multiple of 31.
void appendHeader(std::vector<std::uint8_t>& out, int level) {
    const unsigned speedClass = level < 2 ? 0 : level < 6 ? 1 : level < 8 ? 2 : 3;
    unsigned header = 0x7800 | speedClass << 6;
    header |= 31 - header % 31;
    out.push_back(static_cast<std::uint8_t>(header >> 8));
    out.push_back(static_cast<std::uint8_t>(header));
}

// Turns the complete deflate stream at out[start...] into blocks another
// stream can follow: its final block is marked not final, and an empty
// stored block (a three-bit header of zeros, padding to the byte, then
// length 0 and its complement) ends it on a byte boundary.
void keepOpen(std::vector<std::uint8_t>& out, std::size_t start) {
    const FinalBlock final = findFinalBlock(std::span(out).subspan(start));
    out[start + final.startBit / 8] &= static_cast<std::uint8_t>(~(1u << (final.startBit % 8)));
    const std::size_t usedBytes = static_cast<std::size_t>((final.endBit + 7) / 8);
    out.resize(start + usedBytes);
    const unsigned freeBits = static_cast<unsigned>((8 - final.endBit % 8) % 8);
    if (freeBits > 0) out.back() &= static_cast<std::uint8_t>(0xFF >> freeBits);
    if (freeBits < 3) out.push_back(0);
    out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});
}

}  // namespace

ZlibStream::ZlibStream(int compressionLevel)
    : compressor_(threadCompressor(compressionLevel)), compressionLevel_(compressionLevel) {}

void ZlibStream::append(std::span<const std::uint8_t> data, bool last,
                        std::vector<std::uint8_t>& out) {
    if (!started_) appendHeader(out, compressionLevel_);
    started_ = true;
    adler_ = libdeflate_adler32(adler_, data.data(), data.size());
    if (data.empty() && !last) return;
    const std::size_t start = out.size();
    out.resize(start + libdeflate_deflate_compress_bound(&compressor_, data.size()));
    const std::size_t compressed = libdeflate_deflate_compress(
        &compressor_, data.data(), data.size(), out.data() + start, out.size() - start);
    if (compressed == 0) throw std::runtime_error("Cannot compress the PNG image data");
    out.resize(start + compressed);
    if (last) {
        appendU32Be(out, adler_);
    } else {
        keepOpen(out, start);
    }
}

}  // namespace vork
