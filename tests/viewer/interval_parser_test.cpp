/*
 * Checks how texts become 32-bit intervals, from a table that pairs a text with its value or with
 * nothing when it must be refused. One test body serves both kinds: an accepted text is compared
 * by value, and a refused one must raise ConversionError with the text quoted in its message.
 */
#include "viewer/interval_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vork {
namespace {

struct IntervalCase {
    std::string text;
    std::optional<std::int32_t> value;  // nothing: the text is refused
};

class IntervalParserTest : public testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalParserTest, ReadsSigned32BitIntegers) {
    const IntervalCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(parseInterval(c.text), *c.value);
        return;
    }
    try {
        parseInterval(c.text);
        FAIL() << "accepted \"" << c.text << "\"";
    } catch (const ConversionError& error) {
        // The message must quote the text unchanged. For the empty text this means two quotation
        // marks side by side.
        EXPECT_NE(std::string(error.what()).find("\"" + c.text + "\""), std::string::npos)
            << error.what();
    }
}

// Hexadecimal digits give the bit pattern, so $FFFFFFFF is -1, and they take no sign. Leading
// zeros do not count towards the size: $0FFFFFFFF is still -1, but $100000000 needs 33 bits and is
// refused. Leading spaces are skipped, whereas a tab or a trailing space is refused. The smallest
// value is written as -2147483647 - 1 because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntervalParserTest,
    testing::Values(
        // decimal
        IntervalCase{"0", 0}, IntervalCase{"250", 250}, IntervalCase{"-1", -1},
        IntervalCase{"+17", 17}, IntervalCase{"-0", 0}, IntervalCase{"0007", 7},
        IntervalCase{"   42", 42}, IntervalCase{"2147483647", 2147483647},
        IntervalCase{"-2147483648", -2147483647 - 1},
        IntervalCase{"000000000002147483647", 2147483647},
        // hexadecimal, two's complement
        IntervalCase{"$FFFFFFFF", -1}, IntervalCase{"$ff", 255}, IntervalCase{"x10", 16},
        IntervalCase{"X10", 16}, IntervalCase{"0x7fffffff", 2147483647},
        IntervalCase{"0X80000000", -2147483647 - 1}, IntervalCase{"  $1a", 26},
        IntervalCase{"$000000000001", 1}, IntervalCase{"$0FFFFFFFF", -1},
        // refused
        IntervalCase{"", std::nullopt}, IntervalCase{"   ", std::nullopt},
        IntervalCase{"-", std::nullopt}, IntervalCase{"+", std::nullopt},
        IntervalCase{"12 ", std::nullopt}, IntervalCase{"12ms", std::nullopt},
        IntervalCase{"\t12", std::nullopt}, IntervalCase{"- 12", std::nullopt},
        IntervalCase{"1.5", std::nullopt}, IntervalCase{"2147483648", std::nullopt},
        IntervalCase{"-2147483649", std::nullopt},
        IntervalCase{"99999999999999999999", std::nullopt}, IntervalCase{"$", std::nullopt},
        IntervalCase{"0x", std::nullopt}, IntervalCase{"$100000000", std::nullopt},
        IntervalCase{"-$1", std::nullopt}, IntervalCase{"+0x1", std::nullopt},
        IntervalCase{"$12G", std::nullopt}, IntervalCase{"00x1", std::nullopt},
        IntervalCase{"１２", std::nullopt}));

}  // namespace
}  // namespace vork
