// The viewer's small rules: the label's caption, hidden mode and where the
// temporary picture goes.

#include "viewer/picture_numbers.h"
#include "viewer/temp_bmp_path.h"

#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace vork::testing {
namespace {

TEST(highestNumberCaption, FormatsWithAtLeastThreeDigits) {
    const std::pair<std::int32_t, const char*> cases[] = {{42, "画像番号[最大:041]"},
                                                          {0, "画像番号[最大:-001]"},
                                                          {1, "画像番号[最大:000]"},
                                                          {1001, "画像番号[最大:1000]"},
                                                          {-99, "画像番号[最大:-100]"}};
    for (const auto& [count, caption] : cases) EXPECT_EQ(highestNumberCaption(count), caption);
}

TEST(HiddenMode, IsTheKeywordWithAsciiLettersInAnyCase) {
    EXPECT_TRUE(isHiddenModeKeyword("tuvi"));
    EXPECT_TRUE(isHiddenModeKeyword("TuVI"));
    EXPECT_FALSE(isHiddenModeKeyword("tuvi.chr"));
    EXPECT_FALSE(isHiddenModeKeyword(" tuvi"));
    EXPECT_FALSE(isHiddenModeKeyword("ｔｕｖｉ"));
    EXPECT_FALSE(isHiddenModeKeyword(""));
}

TEST(TempBmpPath, BesideTheProgramOnlyInItsBuildTree) {
    ScratchDir scratch;
    std::filesystem::create_directories(scratch.path("build/app"));
    std::filesystem::create_directories(scratch.path("usr/bin"));
    const std::string cache = scratch.path("cache/vork74-pic-hacker");
    EXPECT_EQ(chooseTempBmpPath(scratch.path("build/app"), scratch.path("build/app/."), cache),
              scratch.path("build/app") + "/temp.bmp");
    // Installed, the program's folder is writable too when it runs as root
    // or under a user's own prefix.
    EXPECT_EQ(chooseTempBmpPath(scratch.path("usr/bin"), scratch.path("build/app"), cache),
              cache + "/temp.bmp");
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    // A build tree that is gone (the program was copied elsewhere) is no match.
    EXPECT_EQ(chooseTempBmpPath(scratch.path("usr/bin"), scratch.path("gone"), cache),
              cache + "/temp.bmp");
}

TEST(TempBmpPath, ElsewhereFollowsXdgCacheHome) {
    ScratchDir scratch;
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string before = saved ? saved : "";
    ::setenv("XDG_CACHE_HOME", scratch.path("xdg").c_str(), 1);
    const std::string path = defaultTempBmpPath();
    saved ? ::setenv("XDG_CACHE_HOME", before.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(path, scratch.path("xdg") + "/vork74-pic-hacker/temp.bmp");
}

}  // namespace
}  // namespace vork::testing
