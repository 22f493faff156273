#pragma once
// Names of saved pictures: the archive's name without its extension, "_",
// the picture number with at least four digits, the format's extension
// (".bmp" for the window's saves). Read back by the same rule: a name whose
// part after its last "_" and before its extension is four digits or more,
// a number up to kHighestPictureNumber; picture files
// are only read back from the exporter's names, so a minus sign, which only
// the window's names of negative numbers hold, is not read.

#include "archive/picture_number_rules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vork {

// D/chara.chr and 12 give D/chara_0012.bmp.
std::string saveNameFor(const std::string& archivePath, std::int64_t number);

// D/chara.chr, 12 and ".png" give D/chara_0012.png.
std::string pictureFileName(const std::string& archivePath, std::int64_t number,
                            std::string_view extension);

// What a picture file's name or path gives back: "D/chara_" and 12 out of
// "D/chara_0012.png".
struct PictureFileNameParts {
    std::string_view prefix;
    std::uint32_t number = 0;
};

// Nothing for a name the rule above does not give a number.
std::optional<PictureFileNameParts> parsePictureFileName(std::string_view path);

}  // namespace vork
