#include "app/extract/sheet/sheet_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace vork {
namespace {

struct LayoutCase {
    std::uint64_t pictures;
    int columnsAsked;
    int columns;
    std::int64_t rows;
};

TEST(SheetLayout, ColumnsMakeASheetAboutAsWideAsItIsTall) {
    // Cells of 136 x 154 (128 pixels, a 12-pixel number line).
    const LayoutCase cases[] = {
        {1, 0, 1, 1},      {2, 0, 2, 1},
        {3, 0, 2, 2},      {10, 0, 4, 3},
        {3000, 0, 58, 52}, {3000, 10, 10, 300},
        {5, 9, 5, 1},      {1000000, 0, 120, 8334},  // as wide as the largest sheet allows
    };
    for (const LayoutCase& c : cases) {
        const SheetLayout layout = layoutSheet(c.pictures, 128, c.columnsAsked, 30, 12);
        EXPECT_EQ(layout.cellWidth, 136);
        EXPECT_EQ(layout.cellHeight, 150);
        EXPECT_EQ(layout.columns, c.columns) << c.pictures << " pictures";
        EXPECT_EQ(layout.rows, c.rows) << c.pictures << " pictures";
        EXPECT_LE(layout.width(), kLargestSheetWidth);
    }
    EXPECT_EQ(layoutSheet(4, 8, 0, 40, 12).cellWidth, 48);  // the number is wider than the cell
    EXPECT_THROW(layoutSheet(3000, 128, 200, 30, 12), std::runtime_error);
}

}  // namespace
}  // namespace vork
