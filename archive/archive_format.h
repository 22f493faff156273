#pragma once
// Layout of a character archive (.chr):
//
//   header      44 bytes, only the 32-bit tile count N at offset 8 is used
//   tile table  N records of 260 bytes: u16 X, u16 Y, 16 x 16 palette indices
//   palette     256 entries of 4 bytes (blue, green, red, fourth byte)
//   image table 12-byte records (u32 first tile, u32 tile count, u32 marker),
//               its length not stored: it runs while records carry the marker
//
// All offsets are computed in 64 bits: N and the record fields are 32-bit
// values read from untrusted files.

#include "archive/color.h"

#include <array>
#include <cstdint>

namespace vork {

// The format's sizes and marker, in a namespace of their own so that no
// other format's names meet them.
namespace chr {

inline constexpr std::uint64_t kHeaderSize = 44;
inline constexpr std::uint64_t kTileCountOffset = 8;
inline constexpr int kTileSide = 16;
inline constexpr std::uint64_t kTilePixelBytes = kTileSide * kTileSide;
inline constexpr std::uint64_t kTileHeaderSize = 4;                                  // X and Y
inline constexpr std::uint64_t kTileRecordSize = kTileHeaderSize + kTilePixelBytes;  // 260
inline constexpr int kPaletteEntries = 256;
inline constexpr std::uint64_t kPaletteSize = kPaletteEntries * 4;  // 1024
inline constexpr std::uint64_t kImageRecordSize = 12;
inline constexpr std::uint32_t ImageMarker = 0x01000100;  // bytes 00 01 00 01

}  // namespace chr

using ColorTable = std::array<PaletteEntry, chr::kPaletteEntries>;

inline constexpr std::uint64_t tileOffset(std::uint64_t tile) {
    return chr::kHeaderSize + chr::kTileRecordSize * tile;
}

inline constexpr std::uint64_t paletteOffset(std::uint32_t tileCount) {
    return tileOffset(tileCount);
}

// 260 x N + 1068: the image table follows the palette (44 + 1024 = 1068).
inline constexpr std::uint64_t imageTableOffset(std::uint32_t tileCount) {
    return paletteOffset(tileCount) + chr::kPaletteSize;
}

inline constexpr std::uint64_t imageRecordOffset(std::uint32_t tileCount, std::uint32_t number) {
    return imageTableOffset(tileCount) + chr::kImageRecordSize * number;
}

}  // namespace vork
