// The viewer's small rules: the label's caption, hidden mode, the range rule
// and where the temporary picture goes.

#include "picture_numbers.h"
#include "temp_bmp_path.h"

#include "archive_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vork::testing {
namespace {

TEST(HighestNumberCaption, FormatsWithAtLeastThreeDigits) {
    const std::pair<std::int32_t, const char*> cases[] = {{42, "画像番号[最大:041]"},
                                                          {0, "画像番号[最大:-001]"},
                                                          {1, "画像番号[最大:000]"},
                                                          {1001, "画像番号[最大:1000]"},
                                                          {-99, "画像番号[最大:-100]"}};
    for (const auto& [count, caption] : cases) EXPECT_EQ(HighestNumberCaption(count), caption);
}

TEST(HiddenMode, IsTheKeywordWithAsciiLettersInAnyCase) {
    EXPECT_TRUE(IsHiddenModeKeyword("tuvi"));
    EXPECT_TRUE(IsHiddenModeKeyword("TuVI"));
    EXPECT_FALSE(IsHiddenModeKeyword("tuvi.chr"));
    EXPECT_FALSE(IsHiddenModeKeyword(" tuvi"));
    EXPECT_FALSE(IsHiddenModeKeyword("ｔｕｖｉ"));
    EXPECT_FALSE(IsHiddenModeKeyword(""));
}

TEST(RangeRule, HiddenModeLiftsOnlyTheUpperBound) {
    EXPECT_TRUE(NumberInRange(4, 5, false));
    EXPECT_FALSE(NumberInRange(5, 5, false));
    EXPECT_FALSE(NumberInRange(0, 0, false));
    EXPECT_TRUE(NumberInRange(600, 5, true));
    EXPECT_FALSE(NumberInRange(-1, 5, false));
    EXPECT_FALSE(NumberInRange(-1, 5, true));
}

TEST(TempBmpPath, GoesToTheProgramDirectoryOrElseTheFallback) {
    ScratchDir scratch;
    EXPECT_EQ(ChooseTempBmpPath(scratch.path("."), scratch.path("cache")),
              scratch.path(".") + "/temp.bmp");
    // Root may write anywhere that exists, so a missing directory stands for
    // one the program may not write.
    const std::string fallback = scratch.path("cache/vork74-pic-hacker");
    EXPECT_EQ(ChooseTempBmpPath(scratch.path("not-there"), fallback), fallback + "/temp.bmp");
    EXPECT_TRUE(std::filesystem::is_directory(fallback));
}

}  // namespace
}  // namespace vork::testing
