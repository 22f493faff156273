#pragma once
// The PNG container: the signature, then chunks of a big-endian length, a
// four-letter type, the contents and a CRC over type and contents.

#include "archive/byte_source.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vork {

inline constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P',  'N',  'G',
                                                           '\r', '\n', 0x1A, '\n'};

// An empty IEND chunk, the end of every PNG: its length, its type and its CRC.
inline constexpr std::array<std::uint8_t, 12> kPngEnd{0,   0,   0,    0,    'I',  'E',
                                                      'N', 'D', 0xAE, 0x42, 0x60, 0x82};

bool looksLikePng(std::span<const std::uint8_t> bytes);

// Whether file holds a whole PNG file: the signature at its start and an
// empty IEND chunk at its end. Reads those bytes only.
bool isCompletePng(const ByteSource& file);

// The container's numbers are big-endian.
void appendU32Be(std::vector<std::uint8_t>& out, std::uint32_t value);
inline std::uint32_t readU32Be(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Appends the chunk's length (left 0) and type; returns where the chunk starts,
// for endChunk once the contents follow in out.
std::size_t beginChunk(std::vector<std::uint8_t>& out, const char (&type)[5]);

// Sets the length of the chunk begun at start to what follows its type in out
// and appends the CRC.
void endChunk(std::vector<std::uint8_t>& out, std::size_t start);

}  // namespace vork
