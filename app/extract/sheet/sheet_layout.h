#pragma once
// Where each picture and its number go on a contact sheet: a grid of equal
// cells, each a square for the picture with the number centred under it.

#include <cstdint>

namespace vork {

// PNG viewers and editors struggle past this, and one band of cells, the
// memory a sheet takes, grows with the width.
inline constexpr int kLargestSheetWidth = 16384;

struct SheetLayout {
    static constexpr int kMargin = 4;     // around each cell's contents
    static constexpr int kNumberGap = 2;  // between a picture's square and its number

    int side = 0;  // the square a picture fits in
    int columns = 0;
    std::int64_t rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int numberHeight = 0;

    int width() const { return columns * cellWidth; }
    std::int64_t height() const { return rows * cellHeight; }
    // The top-left corner of the picture square in the cell at column, and
    // the top of the number's line, from the top of the cell's row.
    int squareLeft(int column) const { return column * cellWidth + (cellWidth - side) / 2; }
    static int squareTop() { return kMargin; }
    int numberTop() const { return kMargin + side + kNumberGap; }
};

// The grid for pictures (>= 1) in squares of side, numbers up to
// numberWidth x numberHeight under them. columns 0 picks a sheet about as
// wide as it is tall; no more columns than pictures are used, and automatic
// columns stay within kLargestSheetWidth. Throws std::runtime_error when the
// columns asked for make the sheet wider than that.
SheetLayout layoutSheet(std::uint64_t pictures, int side, int columns, int numberWidth,
                        int numberHeight);

}  // namespace vork
