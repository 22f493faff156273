#include "png/png_encoder.h"

#include "color.h"
#include "png/png_chunks.h"

#include <libdeflate.h>

#include <memory>
#include <stdexcept>

namespace vork {
namespace {

// libdeflate's level 7 writes files no larger than zlib's default level on
// both flat sprites and dense pixels, several times faster.
constexpr int kCompressionLevel = 7;

constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColorTypePalette = 3;
constexpr std::uint8_t kFilterNone = 0;
constexpr std::size_t kIhdrSize = 13;
constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

// One compressor per thread, kept: setting one up costs more than
// compressing a small picture.
libdeflate_compressor& threadCompressor() {
    thread_local const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kCompressionLevel));
    if (!compressor) throw std::runtime_error("Cannot start the PNG encoder");
    return *compressor;
}

// Each row as the image data holds it: its filter type, then its indices.
// Palette indices are no quantities, so predicting them from their
// neighbours (the other filters) rarely pays.
std::vector<std::uint8_t> unfilteredRows(const Picture& picture) {
    const auto width = static_cast<std::size_t>(picture.width());
    std::vector<std::uint8_t> rows;
    rows.reserve((width + 1) * static_cast<std::size_t>(picture.height()));
    for (int row = 0; row < picture.height(); ++row) {
        const auto start = picture.canvas.begin() + row * kCanvasSide;
        rows.push_back(kFilterNone);
        rows.insert(rows.end(), start, start + static_cast<std::ptrdiff_t>(width));
    }
    return rows;
}

void appendHeader(std::vector<std::uint8_t>& out, const Picture& picture) {
    const std::size_t start = beginChunk(out, "IHDR");
    appendU32Be(out, static_cast<std::uint32_t>(picture.width()));
    appendU32Be(out, static_cast<std::uint32_t>(picture.height()));
    // compression method, filter method and interlace method are all 0
    out.insert(out.end(), {kBitDepth, kColorTypePalette, 0, 0, 0});
    endChunk(out, start);
}

void appendPalette(std::vector<std::uint8_t>& out, const ColorTable& palette) {
    const std::size_t start = beginChunk(out, "PLTE");
    for (const PaletteEntry entry : palette) {
        const Rgb rgb = rgbOfPaletteEntry(entry);
        out.insert(out.end(), {rgb.red, rgb.green, rgb.blue});
    }
    endChunk(out, start);
}

// One alpha value, 0, for index 0; the entries it leaves out are opaque.
void appendTransparentIndexZero(std::vector<std::uint8_t>& out) {
    const std::size_t start = beginChunk(out, "tRNS");
    out.push_back(0);
    endChunk(out, start);
}

// The whole image data as one zlib stream in one IDAT chunk, compressed
// straight into out.
void appendImageData(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& rows) {
    libdeflate_compressor& compressor = threadCompressor();
    const std::size_t start = beginChunk(out, "IDAT");
    const std::size_t dataStart = out.size();
    out.resize(dataStart + libdeflate_zlib_compress_bound(&compressor, rows.size()));
    const std::size_t compressed = libdeflate_zlib_compress(
        &compressor, rows.data(), rows.size(), out.data() + dataStart, out.size() - dataStart);
    out.resize(dataStart + compressed);
    endChunk(out, start);
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture, const ColorTable& palette,
                                    bool transparentBackground) {
    const std::vector<std::uint8_t> rows = unfilteredRows(picture);
    std::vector<std::uint8_t> out;
    out.reserve(kPngSignature.size() + kChunkOverhead * 5 + kIhdrSize + 3 * kPaletteEntries + 1 +
                libdeflate_zlib_compress_bound(&threadCompressor(), rows.size()));
    out.assign(kPngSignature.begin(), kPngSignature.end());
    appendHeader(out, picture);
    appendPalette(out, palette);
    if (transparentBackground) appendTransparentIndexZero(out);
    appendImageData(out, rows);
    endChunk(out, beginChunk(out, "IEND"));
    return out;
}

}  // namespace vork
