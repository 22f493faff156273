#pragma once
// Which picture numbers may be shown, and how the highest one is captioned.

#include <cstdint>
#include <string>

namespace vork {

// Hidden mode is on when the first command-line argument, ASCII letters
// lower-cased, is "tuvi".
bool isHiddenModeKeyword(const std::string& argument);

// 0 <= number < imageCount; hidden mode lifts the upper bound only.
bool numberInRange(std::int64_t number, std::int32_t imageCount, bool hiddenMode);

// "画像番号[最大:041]" for 42 pictures, "画像番号[最大:-001]" for none.
std::string highestNumberCaption(std::int32_t imageCount);

}  // namespace vork
