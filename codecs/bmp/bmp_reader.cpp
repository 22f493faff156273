/*
 * Decodes an uncompressed BMP held in memory into a SourceImage, and recognises BMP files by their
 * first bytes. readBmp parses the header, refuses formats and sizes it does not take, and only
 * then finds the channel order, the colour table and the pixel rows. That order matters, as the
 * later steps calculate with a width, height and depth already known to be in range. Refusals from
 * the helpers leave as UnreadablePicture by way of refuse().
 */
#include "codecs/bmp/bmp_reader.h"

#include "archive/bmp_encoder.h"
#include "archive/little_endian.h"

#include <algorithm>
#include <array>
#include <string>

namespace vork {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER; later versions extend it
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint32_t kCompressionAlphaBitFields = 6;
constexpr int kLargestPaletteSize = 256;

[[noreturn]] void refuse(const std::string& why) { throw UnreadablePicture(why); }

struct BmpHeader {
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows top-down
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
};

// Reads little-endian fields at fixed offsets, refusing a file too short to
// hold them.
class Fields {
public:
    explicit Fields(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint16_t u16(std::size_t offset) const { return readU16Le(at(offset, 2)); }
    std::uint32_t u32(std::size_t offset) const { return readU32Le(at(offset, 4)); }

private:
    const std::uint8_t* at(std::size_t offset, std::size_t size) const {
        // Each header field passes through this check, so readHeader and readChannelBytes need no
        // length tests of their own.
        if (offset + size > bytes_.size()) refuse("is a BMP file cut short in its headers");
        return bytes_.data() + offset;
    }
    std::span<const std::uint8_t> bytes_;
};

// Offsets count from the start of the file: the info header begins at byte 14 with its own size.
// The fields up to byte 49 lie within the 40 bytes that the size check demands.
BmpHeader readHeader(const Fields& fields) {
    BmpHeader header;
    header.pixelOffset = fields.u32(10);
    header.infoSize = fields.u32(14);
    if (header.infoSize < kInfoHeaderSize) {
        refuse("is a BMP file with an old " + std::to_string(header.infoSize) +
               "-byte header; save it as a Windows BMP");
    }
    // The cast to a signed type is what makes a top-down file's height come out negative.
    header.width = static_cast<std::int32_t>(fields.u32(18));
    header.height = static_cast<std::int32_t>(fields.u32(22));
    header.bitsPerPixel = fields.u16(28);
    header.compression = fields.u32(30);
    header.colorsUsed = fields.u32(46);
    return header;
}

// The byte of a pixel that a 32-bit channel mask selects; masks that are no
// whole byte are refused.
int maskByte(std::uint32_t mask) {
    for (int byte = 0; byte < 4; ++byte) {
        // For example, 0x00FF0000 equals 0xFF shifted by 16, so it gives byte 2 of the
        // little-endian pixel.
        if (mask == 0xFFu << (8 * byte)) return byte;
    }
    refuse("is a 32-bit BMP file whose channels are not whole bytes");
}

// Where red, green, blue and alpha lie in a 32-bit pixel; alpha -1 when the
// file has none (the fourth byte is then not alpha, often 0).
struct ChannelBytes {
    int red = 2, green = 1, blue = 0, alpha = -1;
};

ChannelBytes readChannelBytes(const Fields& fields, const BmpHeader& header) {
    // The defaults are the blue, green, red order of plain BMP pixels. As bit fields are refused
    // at other depths, 8- and 24-bit files also end up with these and no alpha.
    if (header.compression == kCompressionNone) return {};
    if (header.bitsPerPixel != 32) refuse("is a BMP file with bit fields at other than 32 bits");
    // Version 4 and 5 headers hold the masks; after a plain one they follow it.
    const std::size_t masks = kFileHeaderSize + kInfoHeaderSize;
    // The masks start at byte 54 and the alpha mask takes bytes 66 to 69, which lie inside the
    // info header only when it has at least 56 bytes (14 + 56 = 70).
    const bool hasAlphaMask =
        header.infoSize >= 56 || header.compression == kCompressionAlphaBitFields;
    // An alpha mask of 0 means no alpha. It must not reach maskByte, which would refuse the file.
    const std::uint32_t alphaMask = hasAlphaMask ? fields.u32(masks + 12) : 0;
    return {maskByte(fields.u32(masks)), maskByte(fields.u32(masks + 4)),
            maskByte(fields.u32(masks + 8)), alphaMask == 0 ? -1 : maskByte(alphaMask)};
}

void checkSize(const BmpHeader& header) {
    // Widened to 64 bits before negating, because the lowest 32-bit height has no positive 32-bit
    // counterpart.
    const std::int64_t height = header.height < 0 ? -std::int64_t{header.height} : header.height;
    if (header.width <= 0 || height == 0) refuse("is a BMP file without pixels");
    if (header.width > kLargestSourceSide || height > kLargestSourceSide) {
        refuse("is " + std::to_string(header.width) + " x " + std::to_string(height) +
               " pixels; an archive's pictures are at most 512 x 512");
    }
}

std::vector<Rgba> readColorTable(std::span<const std::uint8_t> bytes, const BmpHeader& header) {
    // A count of 0 stands for the full table of 256 colours.
    const std::uint32_t entries = header.colorsUsed == 0 ? kLargestPaletteSize : header.colorsUsed;
    if (entries > kLargestPaletteSize) {
        refuse("is an 8-bit BMP file with " + std::to_string(entries) + " colours");
    }
    const std::size_t start = kFileHeaderSize + header.infoSize;
    if (start + 4 * std::size_t{entries} > bytes.size()) {
        refuse("is a BMP file cut short in its colour table");
    }
    std::vector<Rgba> palette;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = bytes.data() + start + 4 * i;  // blue, green, red, unused
        palette.push_back({entry[2], entry[1], entry[0], 255});
    }
    return palette;
}

}  // namespace

bool looksLikeBmp(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

// The size test comes first and spares the read for files that are too short. The size field is
// the four bytes after "BM".
bool isCompleteBmp(const ByteSource& file) {
    std::array<std::uint8_t, 6> header{};
    return file.size() >= kBmpPixelDataOffset && file.readAt(0, header) == header.size() &&
           looksLikeBmp(header) && readU32Le(header.data() + 2) == file.size();
}

SourceImage readBmp(std::span<const std::uint8_t> bytes) {
    const Fields fields(bytes);
    const BmpHeader header = readHeader(fields);
    if (header.compression != kCompressionNone && header.compression != kCompressionBitFields &&
        header.compression != kCompressionAlphaBitFields) {
        refuse("is a compressed BMP file; save it uncompressed");
    }
    if (header.bitsPerPixel != 8 && header.bitsPerPixel != 24 && header.bitsPerPixel != 32) {
        refuse("is a " + std::to_string(header.bitsPerPixel) +
               "-bit BMP file; save it with 8 (indexed), 24 or 32 bits");
    }
    // From here on both sides are 1 to 512, so negating the height and multiplying the sizes below
    // cannot overflow, and the stride is never 0.
    checkSize(header);
    const ChannelBytes channels = readChannelBytes(fields, header);

    SourceImage image;
    image.width = header.width;
    image.height = header.height < 0 ? -header.height : header.height;
    image.indexed = header.bitsPerPixel == 8;
    if (image.indexed) image.palette = readColorTable(bytes, header);

    const std::size_t bytesPerPixel = header.bitsPerPixel / 8u;
    // File rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15
    // + 3) & ~3 gives 16.
    const std::size_t stride = (bytesPerPixel * image.width + 3) & ~std::size_t{3};
    const std::size_t rows = static_cast<std::size_t>(image.height);
    // The offset is tested first so that the unsigned subtraction cannot wrap. Dividing by the
    // stride counts the whole rows that the file still holds.
    if (header.pixelOffset > bytes.size() || (bytes.size() - header.pixelOffset) / stride < rows) {
        refuse("is a BMP file cut short in its pixels");
    }
    const std::size_t outBytes = image.indexed ? 1 : 4;
    image.pixels.resize(outBytes * image.width * rows);
    for (std::size_t row = 0; row < rows; ++row) {
        // A bottom-up file stores its last row first: with 3 rows, output row 0 comes from file
        // row 2.
        const std::size_t fileRow = header.height < 0 ? row : rows - 1 - row;
        const std::uint8_t* in = bytes.data() + header.pixelOffset + fileRow * stride;
        std::uint8_t* out = image.pixels.data() + row * image.width * outBytes;
        if (image.indexed) {
            // Copies the width and not the stride, leaving the row's padding behind.
            std::copy_n(in, image.width, out);
            continue;
        }
        for (int x = 0; x < image.width; ++x, in += bytesPerPixel) {
            // A 24-bit pixel has no fourth byte to read, so it becomes opaque.
            const bool hasAlpha = bytesPerPixel == 4 && channels.alpha >= 0;
            *out++ = in[channels.red];
            *out++ = in[channels.green];
            *out++ = in[channels.blue];
            *out++ = hasAlpha ? in[channels.alpha] : 255;
        }
    }
    return image;
}

}  // namespace vork
