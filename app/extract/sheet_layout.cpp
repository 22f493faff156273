/*
 * Computes the grid of a contact sheet from the picture count and the size of the number labels.
 * Cell size comes first, since the automatic column count depends on it; then columns, the width
 * check and rows.
 */
#include "sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace vork {
namespace {

// Columns c and rows r = pictures / c give a square sheet when
// c * cellWidth = r * cellHeight.
std::int64_t squareColumns(std::uint64_t pictures, const SheetLayout& layout) {
    // 100 pictures in cells of 136 x 145 give sqrt(106.6) = 10.3, so 10 columns.
    const double columns =
        std::sqrt(static_cast<double>(pictures) * layout.cellHeight / layout.cellWidth);
    const std::int64_t widest = kLargestSheetWidth / layout.cellWidth;
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs, even for a cell wider
    // than the sheet limit.
    return std::clamp<std::int64_t>(std::llround(columns), 1, std::max<std::int64_t>(widest, 1));
}

}  // namespace

SheetLayout layoutSheet(std::uint64_t pictures, int side, int columns, int numberWidth,
                        int numberHeight) {
    SheetLayout layout;
    layout.side = side;
    layout.numberHeight = numberHeight;
    layout.cellWidth = std::max(side, numberWidth) + 2 * SheetLayout::kMargin;
    layout.cellHeight =
        SheetLayout::kMargin + side + SheetLayout::kNumberGap + numberHeight + SheetLayout::kMargin;
    const std::int64_t wanted = columns > 0 ? columns : squareColumns(pictures, layout);
    // pictures must be at least 1, or columns becomes 0 and the row division below fails.
    layout.columns =
        static_cast<int>(std::min<std::int64_t>(wanted, static_cast<std::int64_t>(pictures)));
    // Checked after the cap above: 1000 columns asked for 3 pictures count as 3.
    if (static_cast<std::int64_t>(layout.columns) * layout.cellWidth > kLargestSheetWidth) {
        throw std::runtime_error(std::to_string(layout.columns) + " columns make the sheet " +
                                 std::to_string(std::int64_t{layout.columns} * layout.cellWidth) +
                                 " pixels wide; the most is " + std::to_string(kLargestSheetWidth));
    }
    // Rounds up so a part-filled last row counts: 10 pictures in 4 columns take 13 / 4 = 3 rows.
    layout.rows = static_cast<std::int64_t>((pictures + layout.columns - 1) / layout.columns);
    return layout;
}

}  // namespace vork
