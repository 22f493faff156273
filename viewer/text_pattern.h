#pragma once
// Filling in the texts of viewer_texts.h that hold markers (%1, %2), so that
// each text stays whole in the table whatever its word order.

#include <string>
#include <string_view>

namespace vork {

// pattern with %1 and %2 replaced by first and second; text put in is never
// scanned for markers itself.
std::string fillIn(std::string_view pattern, std::string_view first, std::string_view second = {});

}  // namespace vork
