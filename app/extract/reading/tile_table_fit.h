#pragma once
// Whether a file named as an archive can be one. Nothing in an archive says
// what it is, but its tile table must fit in it: a file that is no archive
// (a picture, a text) mostly reads as a tile count whose table would reach
// far past its end, and then it yields no picture.

#include "archive/byte_source.h"

#include <optional>
#include <string>

namespace vork {

// What a warning says after the file's name when its header or its tile
// table does not fit in it ("is no archive, or is cut short: ..."); nothing
// when both fit.
std::optional<std::string> tileTableMisfit(const ByteSource& archive);

}  // namespace vork
