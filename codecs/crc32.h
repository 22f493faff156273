#pragma once
// CRC-32 as PNG chunks and zip files use it (the reflected polynomial
// 0xEDB88320): libdeflate's where the programs run, tables in the web page,
// which has no libdeflate, where they still run many times faster than
// JavaScript.

#include <cstdint>
#include <span>

namespace vork {

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace vork
