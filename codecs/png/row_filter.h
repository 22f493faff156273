#pragma once
// PNG's row filters: each row is stored as the difference from a prediction
// by its neighbours, which deflate compresses far better than raw colours.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vork {

// Appends row as the image data holds it: the filter type, then the
// filtered bytes. Of the five filters the one whose bytes, read as signed,
// sum smallest in magnitude is taken: the usual guess at what compresses
// best. above is the unfiltered row before (empty for the first row);
// bytesPerPixel is 3 or 4.
void appendFilteredRow(std::span<const std::uint8_t> row, std::span<const std::uint8_t> above,
                       std::size_t bytesPerPixel, std::vector<std::uint8_t>& out);

// Appends a row of palette indices as the image data holds it: filter type
// None, then the row. Indices are no quantities, so predicting them from
// their neighbours rarely pays.
void appendIndexedRow(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out);

// Undoes filter on row in place; previous is the row above, unfiltered (all
// zeros for the first row), and bytesPerPixel at least 1 (1 for depths below
// 8). Returns false, row untouched, for a filter type PNG does not have.
bool unfilterRow(std::uint8_t filter, std::span<std::uint8_t> row,
                 std::span<const std::uint8_t> previous, std::size_t bytesPerPixel);

}  // namespace vork
