/*
 * Takes a picture number out of each given text and sorts the results so that a number given twice
 * can be found.
 */
#include "packing/numbered_picture.h"

#include "archive/archive_format.h"
#include "archive/decimal_text.h"
#include "archive/save_name.h"

#include <algorithm>

namespace vork {

std::optional<NumberedPicture> numberedPictureOf(std::string_view text) {
    const std::size_t equals = text.find('=');
    // Only digits before the first equals sign choose this form. Once chosen, it is final: "12="
    // gives nothing and is not tried as a file name.
    if (equals != std::string_view::npos && equals > 0 && allDigits(text.substr(0, equals))) {
        const auto number = parseDecimal(text.substr(0, equals), kHighestPictureNumber);
        if (!number || equals + 1 == text.size()) return std::nullopt;
        return NumberedPicture{*number, std::string(text.substr(equals + 1))};
    }
    const auto parts = parsePictureFileName(text);
    if (!parts) return std::nullopt;
    return NumberedPicture{parts->number, std::string(text)};
}

std::optional<std::size_t> sortByNumber(std::vector<NumberedPicture>& pictures) {
    std::stable_sort(
        pictures.begin(), pictures.end(),
        [](const NumberedPicture& a, const NumberedPicture& b) { return a.number < b.number; });
    // Sorting makes equal numbers neighbours: 3, 5, 5 returns 2.
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        if (pictures[i].number == pictures[i - 1].number) return i;
    }
    return std::nullopt;
}

}  // namespace vork
