/*
 * Recognises the hidden-mode argument and builds the caption for the highest picture number.
 */
#include "viewer/picture_numbers.h"

#include "archive/file_name.h"
#include "viewer/text_pattern.h"
#include "viewer/viewer_texts.h"

#include <cstdio>

namespace vork {

bool isHiddenModeKeyword(const std::string& argument) { return asciiLowerCase(argument) == "tuvi"; }

std::string highestNumberCaption(std::int32_t imageCount) {
    char number[32];
    // The precision pads digits without counting the sign, so 7 pictures give "006".
    std::snprintf(number, sizeof number, "%.3lld", static_cast<long long>(imageCount) - 1);
    return fillIn(kHighestNumberCaption, kPictureNumberCaption, number);
}

}  // namespace vork
