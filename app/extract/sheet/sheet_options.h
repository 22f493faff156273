#pragma once
// What the sheet command of vork74-extract is asked to do.

#include "archive/color.h"
#include "archive/picture_number_rules.h"

#include <optional>
#include <string>

namespace vork {

struct SheetOptions {
    std::string archive;
    std::string output;  // empty: <archive name>_sheet.png beside the archive; "-": stdout
    int cell = 128;      // the square each picture fits in
    int columns = 0;     // 0: a sheet about as wide as it is tall
    // --hidden: every marked record, also past the counted run
    bool allMarkedRecords = false;
    std::optional<NumberRange> numbers;
    std::optional<TColor> background;  // for palette entry 0
    bool transparent = false;          // index 0 and the sheet's ground see-through
};

}  // namespace vork
