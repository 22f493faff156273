#pragma once
// Whether a picture file already there is one a resumed export can keep.

#include "export/export_options.h"

#include <string>

namespace vork {

// True when path is a regular file (a symbolic link to one counts) that holds
// a complete picture file: for BMP, "BM" and a size field equal to the
// file's size, at least the 1078 bytes of the headers and the colour table;
// for PNG, the PNG signature at its start and the IEND chunk at its end. An
// empty, truncated or dangling file is not complete. Reads a few bytes only.
bool holdsCompletePicture(const std::string& path, PictureFormat format);

}  // namespace vork
