#pragma once
// The numbers an export reports as holding no picture. Asked for a range of
// numbers, an export owes each of them a file or a word, so every number of
// the range whose record holds no picture is reported; exporting the counted
// run, or every marked record, passes the records without one over in
// silence.

#include "archive/picture_number_rules.h"

#include <cstdint>
#include <vector>

namespace vork {

// Which pictures an export takes.
enum class PictureChoice {
    countedRun,        // 0 ... ImageCount - 1
    allMarkedRecords,  // every marked record of the file (hidden pictures too)
    numberRange,       // exactly the numbers asked for
};

bool reportsNumbersWithoutPicture(PictureChoice choice);

// For a walk over a range of numbers that meets those holding a picture in
// ascending order: the runs between them that hold none, when the choice
// reports them.
class MissingNumbers {
public:
    MissingNumbers(NumberRange walked, PictureChoice choice);

    // number, above the one found before, holds a picture.
    void found(std::uint32_t number);

    // Ends the walk at the range's last number; the runs, ascending.
    const std::vector<NumberRange>& finish();

private:
    // The numbers from next_ to before end hold no picture.
    void missingUpTo(std::uint64_t end);

    std::uint64_t next_;  // the first number not yet accounted for
    std::uint32_t last_;
    bool reported_;
    std::vector<NumberRange> runs_;
};

}  // namespace vork
