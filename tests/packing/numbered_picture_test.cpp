/*
 * Checks how a picture's number is read from a command text or a file name, and how a list of
 * numbered pictures is sorted and searched for a repeated number.
 */
#include "packing/numbered_picture.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

TEST(NumberedPicture, ReadsTheNumberFromNumberEqualsOrTheExportedName) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> number;
        const char* name;
    };
    // A number before "=" wins over one in the name, and leading zeros are dropped. 2147483647 is
    // the largest accepted, "12=" lacks a name, and "chara_012" has three digits where
    // "chara_0012" has four.
    const Case cases[] = {
        {"12=edit.bmp", 12, "edit.bmp"},
        {"0012=x_0003.png", 12, "x_0003.png"},
        {"dir/chara_0012.png", 12, "dir/chara_0012.png"},
        {"2147483647=x.bmp", 2147483647, "x.bmp"},
        {"2147483648=x.bmp", std::nullopt, ""},
        {"12=", std::nullopt, ""},
        {"edit.bmp", std::nullopt, ""},
        {"chara_012.bmp", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const auto picture = numberedPictureOf(c.text);
        // Stops the test on a mismatch, so the number is read below only where both sides have
        // one.
        ASSERT_EQ(picture.has_value(), c.number.has_value()) << c.text;
        if (!picture) continue;
        EXPECT_EQ(picture->number, *c.number) << c.text;
        EXPECT_EQ(picture->name, c.name) << c.text;
    }
}

TEST(NumberedPicture, SortsByNumberAndFindsANumberGivenTwice) {
    std::vector<NumberedPicture> pictures{{5, "a"}, {1, "b"}, {3, "c"}};
    EXPECT_EQ(sortByNumber(pictures), std::nullopt);
    EXPECT_EQ(pictures[0].name, "b");
    EXPECT_EQ(pictures[2].name, "a");
    pictures.push_back({3, "d"});
    // Sorted, the numbers are 1, 3, 3, 5. The result is the place of the second 3, and equal
    // numbers keep the order they were given in: "c" before "d".
    EXPECT_EQ(sortByNumber(pictures), 2u);
    EXPECT_EQ(pictures[1].name, "c");
    EXPECT_EQ(pictures[2].name, "d");
}

}  // namespace
}  // namespace vork
