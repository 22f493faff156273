/*
 * Checks, from one table, the name a picture is saved under and the lower-cased extension of its
 * archive.
 */
#include "save_name.h"

#include "file_name.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

struct NameCase {
    std::string archive;
    std::int64_t number;
    std::string saveName;
    std::string extension;
};

class SaveNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SaveNameTest, NamesThePictureAfterTheArchive) {
    EXPECT_EQ(saveNameFor(GetParam().archive, GetParam().number), GetParam().saveName);
    EXPECT_EQ(lowerCaseExtension(GetParam().archive), GetParam().extension);
}

// At least four digits are expected, a minus sign not counted: -5 gives -0005, and 12345 keeps all
// five. A dot in a folder name starts no extension, and /data/.chr is all extension, which leaves
// an empty stem.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveNameTest,
    ::testing::Values(NameCase{"/data/chara.chr", 12, "/data/chara_0012.bmp", ".chr"},
                      NameCase{"a.b.chr", 0, "a.b_0000.bmp", ".chr"},
                      NameCase{"PICS.CHR", 12345, "PICS_12345.bmp", ".chr"},
                      NameCase{"/dir.v2/noext", 7, "/dir.v2/noext_0007.bmp", ""},
                      NameCase{"x.chr", -5, "x_-0005.bmp", ".chr"},
                      NameCase{"/data/.chr", 1, "/data/_0001.bmp", ".chr"},
                      NameCase{"ＶＯＲＫ.ChR", 2147483647, "ＶＯＲＫ_2147483647.bmp", ".chr"}));

}  // namespace
}  // namespace vork
