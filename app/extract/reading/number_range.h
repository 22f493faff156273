#pragma once
// Picture numbers as commands take and report them: the highest one an
// archive can name, and a range of them.

#include <cstdint>

namespace vork {

inline constexpr std::uint32_t kHighestPictureNumber = 2147483647;

// first ... last, both included.
struct NumberRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

}  // namespace vork
