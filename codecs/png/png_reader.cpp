/*
 * Decodes a whole PNG file held in memory into a SourceImage. readPng takes the header first,
 * because the checks on the palette, the colour key and the buffer sizes depend on it, then walks
 * the chunks up to IEND and joins the image data. That data is inflated to the exact size the
 * header implies, and decodePasses undoes the row filters in place, top to bottom. PixelSink puts
 * each pixel at its position in the picture as an index or as RGBA. Unreadable input ends in
 * refuse, so no partly decoded image is returned.
 */
#include "codecs/png/png_reader.h"

#include "codecs/crc32.h"
#include "codecs/png/png_chunks.h"
#include "codecs/png/row_filter.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace vork {
namespace {

// The messages are predicates without a subject ("is a damaged PNG file"), so new ones should
// start with a verb as well.
[[noreturn]] void refuse(const std::string& why) { throw UnreadablePicture(why); }

enum ColorType : std::uint8_t { Gray = 0, Rgb = 2, Palette = 3, GrayAlpha = 4, RgbAlpha = 6 };

constexpr std::size_t kIhdrSize = 13;
constexpr std::uint32_t kLargestChunk = 0x7FFFFFFF;

// Both members are views into the file's bytes, so a chunk may be kept, as readPng keeps tRNS,
// only while those bytes live.
struct Chunk {
    std::string_view type;
    std::span<const std::uint8_t> data;
};

// Walks the chunks after the signature, checking each one's CRC.
class ChunkReader {
public:
    // Expects the signature to have been checked: next() subtracts at_ from the size, which would
    // wrap around for fewer bytes than the signature has.
    explicit ChunkReader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes), at_(kPngSignature.size()) {}

    Chunk next() {
        // A chunk has 12 bytes besides its data: length, type and CRC of 4 each. at_ never passes
        // the end, so the subtraction cannot wrap.
        if (bytes_.size() - at_ < 12) refuse("is a PNG file cut short");
        const std::uint32_t length = readU32Be(bytes_.data() + at_);
        // The 12 is taken from what remains rather than added to length, so a huge length cannot
        // overflow the comparison.
        if (length > kLargestChunk || bytes_.size() - at_ - 12 < length) {
            refuse("is a PNG file cut short");
        }
        const std::uint8_t* type = bytes_.data() + at_ + 4;
        const std::uint32_t crc = readU32Be(type + 4 + length);
        at_ += 12 + std::size_t{length};
        // The CRC covers the type and the data but not the length, hence the 4 extra bytes.
        if (crc32({type, 4 + std::size_t{length}}) != crc) {
            refuse("is a damaged PNG file (the CRC of a chunk does not match)");
        }
        return {{reinterpret_cast<const char*>(type), 4}, {type + 4, length}};
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_;
};

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    bool interlaced = false;

    int channels() const {
        switch (colorType) {
            case Rgb:
                return 3;
            case GrayAlpha:
                return 2;
            case RgbAlpha:
                return 4;
            // Gray and Palette: one sample per pixel.
            default:
                return 1;
        }
    }
    int bitsPerPixel() const { return channels() * bitDepth; }
    // The distance to the same byte of the pixel to the left, for the filters.
    std::size_t filterStep() const { return std::max(1, bitsPerPixel() / 8); }
    // Rows end on a whole byte, so the bits are rounded up: 5 pixels at 2 bits are 10 bits, and
    // (10 + 7) / 8 gives 2 bytes.
    std::size_t rowBytes(std::uint32_t pixels) const {
        return (std::size_t{pixels} * bitsPerPixel() + 7) / 8;
    }
};

// Lets through 8 bits for the five colour types, and 1, 2 or 4 bits for Gray and Palette only.
// PixelSink relies on this when it reads colour and alpha samples as whole bytes.
void checkFormat(const Header& h) {
    const bool palette = h.colorType == Palette;
    const bool lowDepths = h.bitDepth == 1 || h.bitDepth == 2 || h.bitDepth == 4;
    if (h.bitDepth == 16) refuse("is a 16-bit PNG file; save it with 8 bits per channel");
    const bool valid = h.bitDepth == 8 ? h.colorType != 1 && h.colorType != 5 && h.colorType <= 6
                                       : lowDepths && (palette || h.colorType == Gray);
    if (!valid) {
        refuse("is a PNG file of colour type " + std::to_string(h.colorType) + " at " +
               std::to_string(h.bitDepth) + " bits, which PNG does not define");
    }
}

Header readHeader(const Chunk& chunk) {
    if (chunk.type != "IHDR" || chunk.data.size() != kIhdrSize) {
        refuse("is a damaged PNG file (no header first)");
    }
    const std::uint8_t* p = chunk.data.data();
    // IHDR's fields in order: width, height, bit depth, colour type, compression, filter and
    // interlace method. An interlace value above 1 reads as false here and is refused just below.
    Header h{readU32Be(p), readU32Be(p + 4), p[8], p[9], p[12] == 1};
    if (p[10] != 0 || p[11] != 0 || p[12] > 1) {
        refuse("is a PNG file with a compression, filter or interlace method PNG does not define");
    }
    if (h.width == 0 || h.height == 0) refuse("is a PNG file without pixels");
    // Checked before anything is allocated from these numbers, which also keeps the size
    // calculations further down small.
    if (h.width > kLargestSourceSide || h.height > kLargestSourceSide) {
        refuse("is " + std::to_string(h.width) + " x " + std::to_string(h.height) +
               " pixels; an archive's pictures are at most 512 x 512");
    }
    checkFormat(h);
    return h;
}

// A pass of the picture: its pixels start at (x0, y0) and step by (dx, dy).
struct Pass {
    std::uint32_t x0, y0, dx, dy;
    // Columns of the picture that fall into this pass, rounded up. For x0 = 4 and dx = 8 a picture
    // 5 wide has (5 - 4 + 7) / 8 = 1 and one 4 wide has 0; without the test the unsigned
    // subtraction would wrap for narrower ones.
    std::uint32_t width(const Header& h) const {
        return h.width > x0 ? (h.width - x0 + dx - 1) / dx : 0;
    }
    std::uint32_t height(const Header& h) const {
        return h.height > y0 ? (h.height - y0 + dy - 1) / dy : 0;
    }
};

// In the order the passes follow each other in the data. An 8 x 8 picture splits into 1, 1, 2, 4,
// 8, 16 and 32 pixels, 64 together, so each pixel comes exactly once.
constexpr std::array<Pass, 7> kAdam7{{{0, 0, 8, 8},
                                      {4, 0, 8, 8},
                                      {0, 4, 4, 8},
                                      {2, 0, 4, 4},
                                      {0, 2, 2, 4},
                                      {1, 0, 2, 2},
                                      {0, 1, 1, 2}}};
constexpr Pass kWholePicture{0, 0, 1, 1};

std::span<const Pass> passesOf(const Header& h) {
    if (h.interlaced) return kAdam7;
    return {&kWholePicture, 1};
}

// What the zlib stream inflates to: each row of each pass, its filter byte
// first.
std::size_t inflatedSize(const Header& h) {
    std::size_t size = 0;
    for (const Pass& pass : passesOf(h)) {
        const std::uint32_t width = pass.width(h);
        // A pass without columns has no rows in the stream, not even filter bytes. decodePasses
        // skips the same passes; the two must agree, or its reads would drift from the data.
        if (width != 0) size += pass.height(h) * (1 + h.rowBytes(width));
    }
    return size;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// With a null pointer for the actual size, libdeflate succeeds only if the stream yields exactly
// size bytes. A short or long stream is therefore refused here, and decodePasses can read without
// bounds checks.
std::vector<std::uint8_t> inflate(const std::vector<std::uint8_t>& compressed, std::size_t size) {
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) throw std::bad_alloc();
    std::vector<std::uint8_t> out(size);
    const libdeflate_result result = libdeflate_zlib_decompress(
        decompressor.get(), compressed.data(), compressed.size(), out.data(), out.size(), nullptr);
    if (result != LIBDEFLATE_SUCCESS) {
        refuse("is a damaged PNG file (its pixel data does not inflate to " + std::to_string(size) +
               " bytes)");
    }
    return out;
}

// Sample number i of a row of samples of depth bits each.
unsigned sampleAt(const std::uint8_t* row, std::size_t i, int depth) {
    if (depth == 8) return row[i];
    // Samples are packed from the high bit down and never straddle a byte, as 1, 2 and 4 divide 8.
    // Sample 5 at depth 2 starts at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4.
    const std::size_t bit = i * depth;
    const int shift = 8 - depth - static_cast<int>(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}

// What one file's pixels turn into.
class PixelSink {
public:
    // Keeps references to the header and the image, so both must outlive the sink, and
    // image.pixels must have its full size before the first put.
    PixelSink(const Header& h, SourceImage& image, std::optional<Rgba> colorKey)
        : h_(h), image_(image), colorKey_(colorKey) {}

    // x and y are the position in the picture, while i counts pixels within the pass's row; they
    // differ when the file is interlaced.
    void put(std::uint32_t x, std::uint32_t y, const std::uint8_t* row, std::size_t i) const {
        const std::size_t pixel = std::size_t{y} * h_.width + x;
        if (h_.colorType == Palette) {
            image_.pixels[pixel] = static_cast<std::uint8_t>(sampleAt(row, i, h_.bitDepth));
            return;
        }
        Rgba color;
        if (h_.colorType == Gray || h_.colorType == GrayAlpha) {
            const int channels = h_.channels();
            // Stretches the sample to 0 to 255: at 2 bits, 2 becomes 2 * 255 / 3 = 170. The
            // division is exact at each depth, and 8-bit samples stay as they are.
            const unsigned gray =
                sampleAt(row, i * channels, h_.bitDepth) * 255 / ((1u << h_.bitDepth) - 1);
            const auto value = static_cast<std::uint8_t>(gray);
            color = {value, value, value,
                     h_.colorType == GrayAlpha ? row[i * 2 + 1] : std::uint8_t{255}};
        } else {
            const std::uint8_t* p = row + i * h_.channels();
            color = {p[0], p[1], p[2], h_.colorType == RgbAlpha ? p[3] : std::uint8_t{255}};
        }
        // Compared after scaling, because readColorKey scales the key the same way. The key's
        // alpha is 255, like that of the opaque colours it is meant to match.
        if (colorKey_ && color == *colorKey_) color.alpha = 0;
        std::uint8_t* out = image_.pixels.data() + 4 * pixel;
        out[0] = color.red;
        out[1] = color.green;
        out[2] = color.blue;
        out[3] = color.alpha;
    }

private:
    const Header& h_;
    SourceImage& image_;
    std::optional<Rgba> colorKey_;
};

void decodePasses(const Header& h, std::vector<std::uint8_t>& data, const PixelSink& sink) {
    std::size_t at = 0;
    std::vector<std::uint8_t> zeros(h.rowBytes(h.width));
    for (const Pass& pass : passesOf(h)) {
        const std::uint32_t width = pass.width(h);
        if (width == 0) continue;
        const std::size_t rowBytes = h.rowBytes(width);
        // Each pass is filtered as a picture of its own, so its first row again has zeros above
        // it.
        std::span<const std::uint8_t> previous(zeros.data(), rowBytes);
        for (std::uint32_t r = 0; r < pass.height(h); ++r) {
            const std::uint8_t filter = data[at];
            const std::span<std::uint8_t> row(data.data() + at + 1, rowBytes);
            if (!unfilterRow(filter, row, previous, h.filterStep()))
                refuse("is a damaged PNG file (row filter " + std::to_string(filter) + ")");
            for (std::uint32_t i = 0; i < width; ++i) {
                // Spreads the pass over the picture: in the fourth Adam7 pass, pixel 1 of row 1
                // lands at x = 2 + 1 * 4 = 6, y = 0 + 1 * 4 = 4.
                sink.put(pass.x0 + i * pass.dx, pass.y0 + r * pass.dy, row.data(), i);
            }
            // Already unfiltered in place, which is what the next row's filter needs. It is a view
            // into data, so data must not be resized during the loop.
            previous = row;
            at += 1 + rowBytes;
        }
    }
}

// A palette picture may have no more entries than its depth can index, 16 at 4 bits. Other colour
// types may carry a palette too; it is checked, then left unused.
std::vector<Rgba> readPalette(const Chunk& chunk, const Header& h) {
    const std::size_t entries = chunk.data.size() / 3;
    if (chunk.data.size() % 3 != 0 || entries == 0 || entries > 256 ||
        (h.colorType == Palette && entries > (1u << h.bitDepth))) {
        refuse("is a damaged PNG file (a palette of " + std::to_string(chunk.data.size()) +
               " bytes)");
    }
    std::vector<Rgba> palette;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* p = chunk.data.data() + 3 * i;
        palette.push_back({p[0], p[1], p[2], 255});
    }
    return palette;
}

// A gray or RGB tRNS chunk: the one colour that is fully transparent. Keys
// beyond the samples' range match no pixel.
std::optional<Rgba> readColorKey(const Chunk& chunk, const Header& h) {
    // Keys are 16-bit big-endian at any depth. At 4 bits, 7 becomes 7 * 255 / 15 = 119, while 16
    // exceeds the largest sample and gives -1.
    const auto sample = [&](std::size_t i) -> int {
        const unsigned value = std::uint32_t{chunk.data[2 * i]} << 8 | chunk.data[2 * i + 1];
        const unsigned largest = (1u << h.bitDepth) - 1;
        return value > largest ? -1 : static_cast<int>(value * 255 / largest);
    };
    if (h.colorType == Gray && chunk.data.size() == 2 && sample(0) >= 0) {
        const auto gray = static_cast<std::uint8_t>(sample(0));
        return Rgba{gray, gray, gray, 255};
    }
    if (h.colorType == Rgb && chunk.data.size() == 6 && sample(0) >= 0 && sample(1) >= 0 &&
        sample(2) >= 0) {
        return Rgba{static_cast<std::uint8_t>(sample(0)), static_cast<std::uint8_t>(sample(1)),
                    static_cast<std::uint8_t>(sample(2)), 255};
    }
    // A key of the wrong length, or one for a colour type with its own alpha, is ignored rather
    // than refused.
    return std::nullopt;
}

// PNG marks chunks a reader must understand with a capital first letter; others, such as tEXt, can
// be skipped.
bool isCritical(std::string_view type) { return type[0] >= 'A' && type[0] <= 'Z'; }

}  // namespace

SourceImage readPng(std::span<const std::uint8_t> bytes) {
    if (!looksLikePng(bytes)) refuse("is no PNG file");
    ChunkReader chunks(bytes);
    const Header h = readHeader(chunks.next());
    std::vector<std::uint8_t> compressed;
    std::vector<Rgba> palette;
    std::optional<Chunk> transparency;
    // A file that lacks IEND ends in next() refusing it as cut short.
    for (Chunk chunk = chunks.next(); chunk.type != "IEND"; chunk = chunks.next()) {
        if (chunk.type == "IDAT") {
            // One zlib stream may be split between IDAT chunks at any byte, so the pieces are
            // joined before inflating.
            compressed.insert(compressed.end(), chunk.data.begin(), chunk.data.end());
        } else if (chunk.type == "PLTE") {
            palette = readPalette(chunk, h);
        } else if (chunk.type == "tRNS") {
            transparency = chunk;
        } else if (isCritical(chunk.type)) {
            refuse("is a PNG file with a chunk " + std::string(chunk.type) + " it cannot read");
        }
    }
    if (h.colorType == Palette && palette.empty())
        refuse("is a palette PNG file without a palette");

    SourceImage image;
    image.width = static_cast<int>(h.width);
    image.height = static_cast<int>(h.height);
    image.indexed = h.colorType == Palette;
    std::optional<Rgba> colorKey;
    if (image.indexed) {
        image.palette = palette;
        if (transparency) {
            // tRNS may be shorter than the palette: with 3 alphas for 16 colours, entries 3 to 15
            // stay opaque. Surplus alphas are dropped.
            const std::size_t alphas = std::min(transparency->data.size(), palette.size());
            for (std::size_t i = 0; i < alphas; ++i) image.palette[i].alpha = transparency->data[i];
        }
    } else if (transparency) {
        colorKey = readColorKey(*transparency, h);
    }
    // One byte per index or four per RGBA pixel, sized before PixelSink writes into it.
    image.pixels.resize(std::size_t{h.width} * h.height * (image.indexed ? 1 : 4));
    std::vector<std::uint8_t> data = inflate(compressed, inflatedSize(h));
    decodePasses(h, data, PixelSink(h, image, colorKey));
    return image;
}

}  // namespace vork
