/*
 * Walks a NumberRange with a list of found picture numbers and compares the gaps that
 * MissingNumbers reports with the expected runs. The helper missingRuns feeds the numbers in list
 * order, calls finish() after the last one and turns the resulting ranges into pairs, which gtest
 * can compare and print as a whole list.
 */
#include "archive/missing_numbers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vork {
namespace {

using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Runs missingRuns(NumberRange walked, PictureChoice choice,
                 const std::vector<std::uint32_t>& found) {
    MissingNumbers missing(walked, choice);
    for (const std::uint32_t number : found) missing.found(number);
    Runs runs;
    for (const NumberRange& run : missing.finish()) runs.emplace_back(run.first, run.last);
    return runs;
}

TEST(MissingNumbersTest, ARangeReportsEveryNumberBetweenThePicturesFound) {
    struct Case {
        NumberRange walked;
        std::vector<std::uint32_t> found;
        Runs missing;
    };
    // Both ends of a range count: walking 3 to 9 and finding 4, 5 and 8 leaves 3, then 6 to 7,
    // then 9. A missing single number is a run whose ends are equal. The last two rows find a
    // picture at one end of the full range, where a run has to start or stop one short of the
    // limit.
    const std::vector<Case> cases = {
        {{3, 9}, {4, 5, 8}, {{3, 3}, {6, 7}, {9, 9}}},
        {{3, 9}, {3, 9}, {{4, 8}}},
        {{3, 9}, {}, {{3, 9}}},
        {{5, 5}, {5}, {}},
        {{0, kHighestPictureNumber}, {0}, {{1, kHighestPictureNumber}}},
        {{0, kHighestPictureNumber}, {kHighestPictureNumber}, {{0, kHighestPictureNumber - 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.walked.first) + "-" + std::to_string(c.walked.last));
        EXPECT_EQ(missingRuns(c.walked, PictureChoice::numberRange, c.found), c.missing);
    }
}

TEST(MissingNumbersTest, TheCountedRunAndEveryMarkedRecordReportNone) {
    for (const PictureChoice choice :
         {PictureChoice::countedRun, PictureChoice::allMarkedRecords}) {
        EXPECT_FALSE(reportsNumbersWithoutPicture(choice));
        // Walking 0 to 9 with 2 and 7 found leaves gaps, yet these two choices must give an empty
        // list.
        EXPECT_EQ(missingRuns({0, 9}, choice, {2, 7}), Runs{});
    }
    EXPECT_TRUE(reportsNumbersWithoutPicture(PictureChoice::numberRange));
}

}  // namespace
}  // namespace vork
