/*
 * Copies the pattern into a new string in one pass, swapping markers for their texts.
 */
#include "viewer/text_pattern.h"

namespace vork {

std::string fillIn(std::string_view pattern, std::string_view first, std::string_view second) {
    std::string text;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        // A final '%' has no next character to read, so it is copied: "50%" stays "50%".
        const bool marker = pattern[at] == '%' && at + 1 < pattern.size();
        if (marker && pattern[at + 1] == '1') {
            text += first;
            ++at;
        } else if (marker && pattern[at + 1] == '2') {
            text += second;
            ++at;
        } else {
            text += pattern[at];
        }
    }
    return text;
}

}  // namespace vork
