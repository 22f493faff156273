#pragma once
// Picture numbers as commands take and report them: a range of them, each
// at most the core's kHighestPictureNumber.

#include "archive_format.h"

#include <cstdint>

namespace vork {

// first ... last, both included.
struct NumberRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

}  // namespace vork
