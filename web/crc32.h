#pragma once
// CRC-32 as zip files use it (the reflected polynomial 0xEDB88320), for the
// page's zip: computed here, where it runs many times faster than in
// JavaScript.

#include <cstdint>
#include <span>

namespace vork {

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace vork
