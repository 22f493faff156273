/*
 * Recognises PNG files by their fixed first and last bytes, and builds chunks in place at the end
 * of a byte vector. A chunk is opened by beginChunk, filled by the caller and closed by endChunk
 * before the next one begins.
 */
#include "codecs/png/png_chunks.h"

#include "codecs/crc32.h"

#include <algorithm>

namespace vork {
namespace {

constexpr std::size_t kLengthSize = 4;
constexpr std::size_t kTypeSize = 4;

void writeU32Be(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

}  // namespace

bool looksLikePng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

bool isCompletePng(const ByteSource& file) {
    std::array<std::uint8_t, kPngSignature.size()> start{};
    std::array<std::uint8_t, kPngEnd.size()> end{};
    // The size test comes first: it keeps the two parts from overlapping and file.size() -
    // end.size() from wrapping below zero.
    return file.size() >= start.size() + end.size() && file.readAt(0, start) == start.size() &&
           start == kPngSignature && file.readAt(file.size() - end.size(), end) == end.size() &&
           end == kPngEnd;
}

void appendU32Be(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.resize(out.size() + 4);
    writeU32Be(out.data() + out.size() - 4, value);
}

std::size_t beginChunk(std::vector<std::uint8_t>& out, const char (&type)[5]) {
    const std::size_t start = out.size();
    appendU32Be(out, 0);
    out.insert(out.end(), type, type + kTypeSize);
    // An offset and not a pointer, since out may reallocate while the contents are added.
    return start;
}

void endChunk(std::vector<std::uint8_t>& out, std::size_t start) {
    const std::size_t typeStart = start + kLengthSize;
    // Whatever follows the type counts as contents: 13 bytes after it give length 13, and the CRC
    // covers 17.
    const std::size_t length = out.size() - typeStart - kTypeSize;
    writeU32Be(out.data() + start, static_cast<std::uint32_t>(length));
    appendU32Be(out, crc32(std::span(out).subspan(typeStart, kTypeSize + length)));
}

}  // namespace vork
