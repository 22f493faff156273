#include "picture_numbers.h"

#include <cstdio>

namespace vork {

bool IsHiddenModeKeyword(const std::string& argument) {
    std::string lowered = argument;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered == "tuvi";
}

bool NumberInRange(std::int64_t number, std::int32_t imageCount, bool hiddenMode) {
    return number >= 0 && (hiddenMode || number < imageCount);
}

std::string HighestNumberCaption(std::int32_t imageCount) {
    char number[32];
    std::snprintf(number, sizeof number, "%.3lld", static_cast<long long>(imageCount) - 1);
    return std::string("画像番号[最大:") + number + "]";
}

}  // namespace vork
