/*
 * Collects the gaps between found numbers: each find closes the gap before it and moves next_ past
 * itself, and finish closes the last gap.
 */
#include "archive/missing_numbers.h"

namespace vork {

bool reportsNumbersWithoutPicture(PictureChoice choice) {
    return choice == PictureChoice::numberRange;
}

MissingNumbers::MissingNumbers(NumberRange walked, PictureChoice choice)
    : next_(walked.first), last_(walked.last), reported_(reportsNumbersWithoutPicture(choice)) {}

void MissingNumbers::found(std::uint32_t number) {
    missingUpTo(number);
    // Widened first, so that one past the highest 32-bit number does not wrap to 0.
    next_ = std::uint64_t{number} + 1;
}

const std::vector<NumberRange>& MissingNumbers::finish() {
    missingUpTo(std::uint64_t{last_} + 1);
    next_ = std::uint64_t{last_} + 1;
    return runs_;
}

void MissingNumbers::missingUpTo(std::uint64_t end) {
    // With next_ at 3, found(6) adds the run 3 to 5, while found(3) adds none.
    if (!reported_ || end <= next_) return;
    runs_.push_back({static_cast<std::uint32_t>(next_), static_cast<std::uint32_t>(end - 1)});
}

}  // namespace vork
