/*
 * Checks the parsing of single picture numbers and of number ranges, and the test of a number
 * against a picture count. Both parsers return nothing for refused text, so the tables hold
 * optionals and the tests compare presence before values.
 */
#include "archive/picture_number_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vork {
namespace {

TEST(PictureNumberTest, DigitsOnlyUpToTheHighestNumber) {
    // Leading zeros are allowed, signs, spaces and hex are not. The limit is 2147483647, so
    // 2147483648 is the first number refused; the twenty nines would not even fit in 64 bits.
    const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases = {
        {"0", 0},
        {"0012", 12},
        {"2147483647", kHighestPictureNumber},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, number] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parsePictureNumber(text), number);
    }
}

struct RangeCase {
    std::string text;
    std::optional<std::uint32_t> first;  // nothing: refused
    std::uint32_t last = 0;
};

TEST(NumberRangeTest, OneNumberOrTwoInOrder) {
    // A single number stands for a range with equal ends. Both ends are included, and a falling
    // range such as 9-3 is refused, not swapped.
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
        // Has to come before the values are read, as a refused text leaves both optionals empty.
        ASSERT_EQ(range.has_value(), c.first.has_value());
        if (!range) continue;
        EXPECT_EQ(range->first, *c.first);
        EXPECT_EQ(range->last, c.last);
    }
}

// The arguments are number, count and hidden mode. A count of 5 allows 0 to 4, and a count of 0
// allows nothing. Hidden mode lets 600 through but still refuses -1.
TEST(RangeRuleTest, HiddenModeLiftsOnlyTheUpperBound) {
    EXPECT_TRUE(numberInRange(4, 5, false));
    EXPECT_FALSE(numberInRange(5, 5, false));
    EXPECT_FALSE(numberInRange(0, 0, false));
    EXPECT_TRUE(numberInRange(600, 5, true));
    EXPECT_FALSE(numberInRange(-1, 5, false));
    EXPECT_FALSE(numberInRange(-1, 5, true));
}

}  // namespace
}  // namespace vork
