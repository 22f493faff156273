#pragma once
// Which picture number a picture file replaces: "NUMBER=NAME", or the
// "_NNNN" (four digits or more) that the export puts before the extension.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vork {

struct NumberedPicture {
    std::uint32_t number = 0;
    std::string name;  // the file's name as its front end shows it
};

// "12=edit.bmp" gives 12 and "edit.bmp", "chara_0012.png" gives 12 and
// itself; nothing when text gives no number up to kHighestPictureNumber.
std::optional<NumberedPicture> numberedPictureOf(std::string_view text);

// Puts pictures in number order, those with the same number in the order
// given, and returns the place of the first that gives its predecessor's
// number, if any: a number given twice.
std::optional<std::size_t> sortByNumber(std::vector<NumberedPicture>& pictures);

}  // namespace vork
