#pragma once
// Whether a picture file already there is one a resumed export can keep.

#include "app/extract/export/export_options.h"

#include <string>

namespace vork {

// True when path is a regular file (a symbolic link to one counts) that holds
// a complete file of format, as its row checks it. An empty, truncated or
// dangling file is not complete. Reads a few bytes only.
bool holdsCompletePicture(const std::string& path, PictureFormat format);

}  // namespace vork
