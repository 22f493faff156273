/*
 * Checks that isSameFile goes by the file behind a path, through hard links, symbolic links and
 * detours, and not by the path's text or the contents.
 */
#include "archive/file_identity.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vork {
namespace {

using testing::ScratchDir;

TEST(FileIdentity, NamesOfOneFileAreTheSameFileWhateverThePath) {
    ScratchDir dir;
    const std::string archive = dir.write("a.chr", {1, 2, 3});
    const std::string other = dir.write("b.chr", {1, 2, 3});
    ASSERT_EQ(::link(archive.c_str(), dir.path("hard.chr").c_str()), 0);
    ASSERT_EQ(::symlink(archive.c_str(), dir.path("soft.chr").c_str()), 0);

    EXPECT_TRUE(isSameFile(archive, dir.path("hard.chr")));
    EXPECT_TRUE(isSameFile(archive, dir.path("soft.chr")));
    // The directory has to exist, or "sub/.." would not resolve.
    ASSERT_EQ(::mkdir(dir.path("sub").c_str(), 0700), 0);
    EXPECT_TRUE(isSameFile(archive, dir.path("sub/../a.chr")));
    EXPECT_FALSE(isSameFile(archive, other));
    // Equal paths are not enough: where no file exists, the answer is false.
    EXPECT_FALSE(isSameFile(dir.path("missing"), dir.path("missing")));
}

}  // namespace
}  // namespace vork
