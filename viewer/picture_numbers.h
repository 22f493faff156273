#pragma once
// Hidden mode, which lets any picture number be shown (the core's range
// rule), and how the highest number is captioned.

#include <cstdint>
#include <string>

namespace vork {

// Hidden mode is on when the first command-line argument, ASCII letters
// lower-cased, is "tuvi".
bool isHiddenModeKeyword(const std::string& argument);

// "画像番号[最大:041]" for 42 pictures, "画像番号[最大:-001]" for none.
std::string highestNumberCaption(std::int32_t imageCount);

}  // namespace vork
