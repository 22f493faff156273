#pragma once
// Names of saved pictures: the archive's name without its extension, "_",
// the picture number with at least four digits, ".bmp".

#include <cstdint>
#include <string>

namespace vork {

// "%.4d": at least four digits, a minus sign before them when negative.
std::string formatPictureNumber(std::int64_t number);

// D/chara.chr and 12 give D/chara_0012.bmp.
std::string saveNameFor(const std::string& archivePath, std::int64_t number);

}  // namespace vork
