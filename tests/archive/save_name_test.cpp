/*
 * Checks the forming of picture file names from an archive's path and a number, and the reading of
 * such names back into prefix and number. Tables cover each direction alone, and a last test joins
 * the two by parsing names that pictureFileName has just formed.
 */
#include "archive/save_name.h"

#include "archive/file_name.h"

#include <gtest/gtest.h>

#include <optional>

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

// The number is padded to four digits and grows beyond that, with a minus sign in front of the
// padding. Just the last dot of the file name starts the extension: the dot in /dir.v2 is left
// alone, and .chr alone leaves an empty stem. The extension comes back in lower case, while the
// stem keeps its case and its full-width letters.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveNameTest,
    ::testing::Values(NameCase{"/data/chara.chr", 12, "/data/chara_0012.bmp", ".chr"},
                      NameCase{"a.b.chr", 0, "a.b_0000.bmp", ".chr"},
                      NameCase{"PICS.CHR", 12345, "PICS_12345.bmp", ".chr"},
                      NameCase{"/dir.v2/noext", 7, "/dir.v2/noext_0007.bmp", ""},
                      NameCase{"x.chr", -5, "x_-0005.bmp", ".chr"},
                      NameCase{"/data/.chr", 1, "/data/_0001.bmp", ".chr"},
                      NameCase{"ＶＯＲＫ.ChR", 2147483647, "ＶＯＲＫ_2147483647.bmp", ".chr"}));

TEST(PictureFileNameTest, FormsEachFormatsNameFromTheSaveName) {
    EXPECT_EQ(pictureFileName("/data/chara.chr", 12, ".png"), "/data/chara_0012.png");
    // saveNameFor has to agree with the .bmp form, so that both ways of naming a picture lead to
    // the same file.
    EXPECT_EQ(pictureFileName("/data/chara.chr", 12, ".bmp"), saveNameFor("/data/chara.chr", 12));
}

struct ParseCase {
    std::string name;
    std::optional<std::uint32_t> number;  // nothing: not a picture file's name
    std::string prefix;
};

class ParsePictureFileNameTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsePictureFileNameTest, GivesBackTheNumberItsNameWasFormedWith) {
    const auto parts = parsePictureFileName(GetParam().name);
    ASSERT_EQ(parts.has_value(), GetParam().number.has_value());
    // Ends the refused cases here, since parts is empty and must not be dereferenced below.
    if (!parts) return;
    EXPECT_EQ(parts->number, *GetParam().number);
    EXPECT_EQ(parts->prefix, GetParam().prefix);
}

// A name needs an underscore and then at least four digits up to the end or the extension, so 012
// is refused and 000000000012 is read as 12. Any extension may be missing, and the prefix keeps
// its underscore. In a_b/0012.bmp the underscore belongs to the directory and does not count.
INSTANTIATE_TEST_SUITE_P(
    Names, ParsePictureFileNameTest,
    ::testing::Values(
        ParseCase{"chara_0012.png", 12, "chara_"}, ParseCase{"/d/a_b_0000.BMP", 0, "/d/a_b_"},
        ParseCase{"x_12345", 12345, "x_"}, ParseCase{"x_000000000012.bmp", 12, "x_"},
        ParseCase{"x_2147483647.bmp", 2147483647, "x_"},
        ParseCase{"x_2147483648.bmp", std::nullopt, ""},
        ParseCase{"x_99999999999999999999.bmp", std::nullopt, ""},
        ParseCase{"x_012.bmp", std::nullopt, ""}, ParseCase{"x_-0005.bmp", std::nullopt, ""},
        ParseCase{"x_+012.bmp", std::nullopt, ""}, ParseCase{"x_00a2.bmp", std::nullopt, ""},
        ParseCase{"chara0012.bmp", std::nullopt, ""}, ParseCase{"a_b/0012.bmp", std::nullopt, ""}));

TEST(PictureFileNameTest, ReadsBackEveryNameItForms) {
    // 9999 and 10000 lie on both sides of the point where the padding ends, and the last number is
    // the highest that parses. The dot in the directory d.x must not be taken for the start of the
    // extension.
    for (const std::uint32_t number : {0U, 7U, 9999U, 10000U, 2147483647U}) {
        const std::string name = pictureFileName("d.x/chara.chr", number, ".png");
        const auto parts = parsePictureFileName(name);
        ASSERT_TRUE(parts) << name;
        EXPECT_EQ(parts->number, number);
        EXPECT_EQ(parts->prefix, "d.x/chara_");
    }
}

}  // namespace
}  // namespace vork
