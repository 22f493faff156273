/*
 * Feeds text to the parsers of number ranges and background colours and compares the value, or its
 * absence, with what is expected. A refused text must also get a message from the matching check
 * function, which stays empty for a good range.
 */
#include "cli/option_values.h"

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

// Both ends lie in 0 to 2147483647 and may be equal; 2147483648 is one too many, and signs, blanks
// and a missing end are refused.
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
    // Red ends in the lowest byte: FF8000 becomes 0x000080FF. Digits may be in either case.
    EXPECT_EQ(parseBackgroundColor("FF8000"), TColor{0x000080FF});
    EXPECT_EQ(parseBackgroundColor("12abEF"), TColor{0x00EFAB12});
    EXPECT_EQ(parseBackgroundColor("000000"), TColor{0});
    for (const std::string bad : {"FF800", "FF80000", "GG0000", "#FF8000", "", "-F8000"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseBackgroundColor(bad));
        EXPECT_FALSE(checkBackgroundColor(bad).empty());
    }
}

}  // namespace
}  // namespace vork
