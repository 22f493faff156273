#pragma once
// How a picture is shown in its file: what the table of formats hands each
// format's encoder.

#include "archive/color.h"

#include <optional>

namespace vork {

struct PictureLook {
    std::optional<TColor> background;  // for palette entry 0
    bool transparent = false;          // index 0 fully transparent
};

}  // namespace vork
