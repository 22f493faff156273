#pragma once
// Reading BMP files: 8-bit indexed (the export's own and what image editors
// save in indexed mode), and 24- and 32-bit truecolour; uncompressed,
// bottom-up or top-down. 32-bit files may give their channels as byte-wide
// bit fields, alpha included.

#include "archive/byte_source.h"
#include "codecs/image/source_image.h"

#include <cstdint>
#include <span>

namespace vork {

// Whether bytes start like a BMP file.
bool looksLikeBmp(std::span<const std::uint8_t> bytes);

// Whether file holds a whole BMP file as the export writes them: "BM", a
// size field equal to the file's size, and at least the 1078 bytes of the
// headers and the colour table. Reads six bytes.
bool isCompleteBmp(const ByteSource& file);

// Throws UnreadablePicture for anything else, for a picture larger than
// 512 x 512 and for a file that ends before its pixels do.
SourceImage readBmp(std::span<const std::uint8_t> bytes);

}  // namespace vork
