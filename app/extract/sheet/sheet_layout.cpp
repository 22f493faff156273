#include "app/extract/sheet/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace vork {
namespace {

// How far from square a sheet of columns is: |log(width / height)|.
double skew(std::uint64_t pictures, std::int64_t columns, const SheetLayout& layout) {
    const auto rows = static_cast<double>((pictures + columns - 1) / columns);
    return std::abs(
        std::log(static_cast<double>(columns) * layout.cellWidth / (rows * layout.cellHeight)));
}

// Columns c and rows r = pictures / c make a square sheet when
// c * cellWidth = r * cellHeight; of the whole numbers around that c, the
// one whose sheet (with its last row filled or not) is nearer square.
std::int64_t squareColumns(std::uint64_t pictures, const SheetLayout& layout) {
    const double exact =
        std::sqrt(static_cast<double>(pictures) * layout.cellHeight / layout.cellWidth);
    const std::int64_t widest = std::max<std::int64_t>(kLargestSheetWidth / layout.cellWidth, 1);
    const std::int64_t below = std::clamp<std::int64_t>(std::llround(std::floor(exact)), 1, widest);
    const std::int64_t above = std::clamp<std::int64_t>(below + 1, 1, widest);
    return skew(pictures, above, layout) < skew(pictures, below, layout) ? above : below;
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
    layout.columns =
        static_cast<int>(std::min<std::int64_t>(wanted, static_cast<std::int64_t>(pictures)));
    if (static_cast<std::int64_t>(layout.columns) * layout.cellWidth > kLargestSheetWidth) {
        throw std::runtime_error(std::to_string(layout.columns) + " columns make the sheet " +
                                 std::to_string(std::int64_t{layout.columns} * layout.cellWidth) +
                                 " pixels wide; the most is " + std::to_string(kLargestSheetWidth));
    }
    layout.rows = static_cast<std::int64_t>((pictures + layout.columns - 1) / layout.columns);
    return layout;
}

}  // namespace vork
