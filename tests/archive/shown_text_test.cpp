// File names in messages: whatever bytes a name holds, nothing reaches the
// terminal that could act on it, and every byte can still be told.

#include "archive/shown_text.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

struct ShownCase {
    std::string text;
    std::string shown;
};

TEST(EscapeForTerminal, ControlCharactersAndStrayBytesBecomeEscapes) {
    const ShownCase cases[] = {
        {"chara.chr", "chara.chr"},
        {"キャラ.chr", "キャラ.chr"},
        {"a\x1b[2Jb", "a\\x1B[2Jb"},
        {"tab\there\nnew\rline", "tab\\there\\nnew\\rline"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7F"},
        {"c1 \xc2\x80", "c1 \\xC2\\x80"},  // U+0080, the first C1 control
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\xC2\\x9B31m"},              // U+009B, the one-byte CSI
        {"c1 \xc2\x9f", "c1 \\xC2\\x9F"},  // U+009F, the last
        {"nbsp \xc2\xa0", "nbsp \xc2\xa0"},
        {"latin1 \xe9t\xe9", "latin1 \\xE9t\\xE9"},
        {"cut \xe3\x82", "cut \\xE3\\x82"},
        {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
        {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
        {"past U+10FFFF \xf4\x90\x80\x80", "past U+10FFFF \\xF4\\x90\\x80\\x80"},
        {"emoji \xf0\x9f\x98\x80", "emoji \xf0\x9f\x98\x80"},
        {"back\\slash\\x1B", "back\\\\slash\\\\x1B"},
    };
    for (const ShownCase& c : cases) EXPECT_EQ(escapeForTerminal(c.text), c.shown) << c.shown;
}

TEST(QuotedFileName, QuotesTheEscapedName) {
    EXPECT_EQ(quotedFileName("dir/a\nb.chr"), "\"dir/a\\nb.chr\"");
}

}  // namespace
}  // namespace vork
