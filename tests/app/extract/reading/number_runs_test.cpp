/*
 * Gives NumberRuns single numbers and inclusive ranges out of order, some repeated or overlapping,
 * and checks that the runs come back ascending and joined wherever they touch.
 */
#include "app/extract/reading/picture_selection.h"

#include <gtest/gtest.h>

#include <vector>

namespace vork {
namespace {

TEST(NumberRunsTest, NumbersInAnyOrderJoinIntoTheLongestRuns) {
    NumberRuns runs;
    for (const std::uint32_t number : {9u, 3u, 5u, 4u, 11u, 10u, 0u, 4u, 2147483647u, 7u}) {
        runs.add(number);
    }
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {0, 0}, {3, 5}, {7, 7}, {9, 11}, {2147483647, 2147483647}};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    for (const NumberRange& run : runs.runs()) got.emplace_back(run.first, run.last);
    EXPECT_EQ(got, expected);
}

TEST(NumberRunsTest, RangesJoinTheRunsTheyTouchOrOverlap) {
    NumberRuns runs;
    runs.add(20, 30);
    runs.add(5);
    runs.add(31, 40);
    runs.add(0, 4);
    runs.add(50, 0xFFFFFFFF);
    // Overlaps 20-40, itself joined from 20-30 and 31-40, and stretches it to 20-45. 8-9 stays
    // apart from 0-5, as 6 and 7 are missing.
    runs.add(25, 45);
    runs.add(8, 9);
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {0, 5}, {8, 9}, {20, 45}, {50, 0xFFFFFFFF}};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    for (const NumberRange& run : runs.runs()) got.emplace_back(run.first, run.last);
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace vork
