/*
 * Predicts each byte of a row from its neighbours and stores the difference, or adds the
 * prediction back. For writing, appendFilteredRow runs applyFilter for every filter type, rates
 * the results with score and keeps the lowest, while appendIndexedRow stores the row as it is. For
 * reading, unfilterRow reverses either. Both directions work modulo 256 with the same predictions,
 * so the original bytes return exactly.
 */
#include "codecs/png/row_filter.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vork {
namespace {

// The values are the filter type bytes of the PNG format and also index the candidates, so their
// order is fixed. FilterCount is the bound, not a filter.
enum Filter : std::uint8_t { None, Sub, Up, Average, Paeth, FilterCount };

// Picks the neighbour closest to left + up - upLeft. For 10, 20 and 12 the estimate is 18, at
// distances 8, 2 and 6, so up is taken. Ties prefer left, then up; PNG fixes that order, and
// another would decode to wrong colours.
std::uint8_t paethPredictor(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<std::uint8_t>(left);
    return static_cast<std::uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Each filter as a plain loop over the row, so that the compiler can work on
// many bytes at once; left and upLeft are 0 for the first pixel's bytes, up
// is the row above (zeros above the first row).
void applyFilter(Filter filter, const std::uint8_t* row, const std::uint8_t* up, std::size_t size,
                 std::size_t bytesPerPixel, std::uint8_t* out) {
    const std::size_t first = std::min(bytesPerPixel, size);
    switch (filter) {
        case None:
            std::copy_n(row, size, out);
            return;
        case Sub:
            std::copy_n(row, first, out);
            for (std::size_t i = first; i < size; ++i)
                out[i] = static_cast<std::uint8_t>(row[i] - row[i - bytesPerPixel]);
            return;
        case Up:
            for (std::size_t i = 0; i < size; ++i)
                out[i] = static_cast<std::uint8_t>(row[i] - up[i]);
            return;
        case Average:
            for (std::size_t i = 0; i < first; ++i)
                out[i] = static_cast<std::uint8_t>(row[i] - up[i] / 2);
            // The sum is formed as int, so it keeps its ninth bit: (200 + 100) / 2 is 150.
            for (std::size_t i = first; i < size; ++i)
                out[i] = static_cast<std::uint8_t>(row[i] - (row[i - bytesPerPixel] + up[i]) / 2);
            return;
        // Paeth. For the first pixel the estimate equals up, so the prediction is the byte above.
        default:
            for (std::size_t i = 0; i < first; ++i)
                out[i] = static_cast<std::uint8_t>(row[i] - paethPredictor(0, up[i], 0));
            for (std::size_t i = first; i < size; ++i)
                out[i] = static_cast<std::uint8_t>(
                    row[i] - paethPredictor(row[i - bytesPerPixel], up[i], up[i - bytesPerPixel]));
            return;
    }
}

// The filtered bytes' magnitudes as signed numbers, summed.
std::uint64_t score(const std::uint8_t* filtered, std::size_t size) {
    std::uint64_t sum = 0;
    // 255 stands for -1 and counts 1; 128 counts the most, 128.
    for (std::size_t i = 0; i < size; ++i)
        sum += filtered[i] < 128 ? filtered[i] : 256u - filtered[i];
    return sum;
}

}  // namespace

void appendFilteredRow(std::span<const std::uint8_t> row, std::span<const std::uint8_t> above,
                       std::size_t bytesPerPixel, std::vector<std::uint8_t>& out) {
    const std::size_t size = row.size();
    // Kept per thread, so the buffers are reused from row to row without locking.
    thread_local std::vector<std::uint8_t> zeros;
    thread_local std::array<std::vector<std::uint8_t>, FilterCount> candidates;
    if (above.empty()) {
        zeros.assign(size, 0);
        above = zeros;
    }
    std::array<std::uint64_t, FilterCount> scores{};
    for (int filter = None; filter < FilterCount; ++filter) {
        candidates[filter].resize(size);
        applyFilter(Filter(filter), row.data(), above.data(), size, bytesPerPixel,
                    candidates[filter].data());
        scores[filter] = score(candidates[filter].data(), size);
    }
    // The first of equal scores wins, so a tie goes to the lower filter type and an all-zero first
    // row gets None.
    const auto best = std::min_element(scores.begin(), scores.end()) - scores.begin();
    out.push_back(static_cast<std::uint8_t>(best));
    out.insert(out.end(), candidates[best].begin(), candidates[best].end());
}

void appendIndexedRow(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out) {
    out.push_back(None);
    out.insert(out.end(), row.begin(), row.end());
}

bool unfilterRow(std::uint8_t filter, std::span<std::uint8_t> row,
                 std::span<const std::uint8_t> previous, std::size_t bytesPerPixel) {
    // Tested before the loop, so a refused row keeps its bytes.
    if (filter >= FilterCount) return false;
    // Must run from left to right: row[i - bytesPerPixel] has to be restored already when it
    // serves as left. previous must be at least as long as row.
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int left = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
        const int up = previous[i];
        const int upLeft = i >= bytesPerPixel ? previous[i - bytesPerPixel] : 0;
        int predicted = 0;
        switch (filter) {
            case Sub:
                predicted = left;
                break;
            case Up:
                predicted = up;
                break;
            case Average:
                predicted = (left + up) / 2;
                break;
            case Paeth:
                predicted = paethPredictor(left, up, upLeft);
                break;
            default:
                break;
        }
        // The cast wraps modulo 256, undoing the wrap of the subtraction: 10 - 20 was stored as
        // 246, and 246 + 20 = 266 becomes 10 again.
        row[i] = static_cast<std::uint8_t>(row[i] + predicted);
    }
    return true;
}

}  // namespace vork
