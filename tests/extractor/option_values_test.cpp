#include "cli/option_values.h"
#include "reading/picture_selection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vork {
namespace {

struct RangeCase {
    std::string text;
    std::optional<std::uint32_t> first;  // nothing: refused
    std::uint32_t last = 0;
};

TEST(OptionValuesTest, NumberRanges) {
    const std::vector<RangeCase> cases = {
        {"7", 7, 7},
        {"12-15", 12, 15},
        {"0-2147483647", 0, 2147483647},
        {"5-5", 5, 5},
        {"2147483648", std::nullopt},
        {"9-3", std::nullopt},
        {"-3", std::nullopt},
        {"3-", std::nullopt},
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3-4-5", std::nullopt},
        {"", std::nullopt},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto range = parseNumberRange(c.text);
        ASSERT_EQ(range.has_value(), c.first.has_value());
        EXPECT_EQ(checkNumberRange(c.text).empty(), c.first.has_value());
        if (!range) continue;
        EXPECT_EQ(range->first, *c.first);
        EXPECT_EQ(range->last, c.last);
    }
}

TEST(OptionValuesTest, BackgroundColoursBecomeTheWindowsByteOrder) {
    EXPECT_EQ(parseBackgroundColor("FF8000"), TColor{0x000080FF});
    EXPECT_EQ(parseBackgroundColor("12abEF"), TColor{0x00EFAB12});
    EXPECT_EQ(parseBackgroundColor("000000"), TColor{0});
    for (const std::string bad : {"FF800", "FF80000", "GG0000", "#FF8000", "", "-F8000"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseBackgroundColor(bad));
        EXPECT_FALSE(checkBackgroundColor(bad).empty());
    }
}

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
