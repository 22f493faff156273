#pragma once
// An edited picture's file, read whole and handed to the reader its first
// bytes call for.

#include "image/source_image.h"

#include <cstdint>
#include <string>

namespace vork {

// Files larger than this hold no picture of 512 x 512 or less worth reading.
inline constexpr std::uint64_t kLargestPictureFile = std::uint64_t{64} << 20;

// Reads a file of any picture format (picture_formats.h), told by its first
// bytes. Throws StreamError when it cannot be opened and
// std::runtime_error naming path for a file that is no picture the readers
// take.
SourceImage readPictureFile(const std::string& path);

}  // namespace vork
