// The palette files, ACT, GIMP's GPL and JASC's PAL: every format reads back
// what it wrote, other programs' files are read, and what is no palette is
// refused with the line at fault shown safely.

#include "codecs/palette_files/palette_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vork {
namespace {

TEST(DecodePalette, ReadsBackEveryFormatItWrites) {
    // Red, green and blue differ in every entry, so a swap of two shows; the
    // files hold no fourth byte.
    ColorTable palette{};
    for (std::uint32_t i = 0; i < palette.size(); ++i) {
        palette[i] = i << 16 | (255 - i) << 8 | ((i * 7 + 3) & 0xFF);
    }
    for (const PaletteFormat format :
         {PaletteFormat::Act, PaletteFormat::Gpl, PaletteFormat::Pal}) {
        EXPECT_EQ(decodePalette(encodePalette(palette, format, "name")), palette);
    }
    // A short GIMP palette as other programs write it: no Columns line,
    // comments, tabs; the entries it lacks are black.
    const std::string gpl = "GIMP Palette\nName: two\n# comment\n  0   16\t255\tBlue\n255 0 0\n";
    const ColorTable two = decodePalette(std::vector<std::uint8_t>(gpl.begin(), gpl.end()));
    EXPECT_EQ(two[0], 0x0010FFu);
    EXPECT_EQ(two[1], 0xFF0000u);
    EXPECT_EQ(two[2], 0u);
}

TEST(DecodePalette, RefusesWhatIsNoPalette) {
    const std::vector<std::string> texts = {"GIMP Palette\n1 2\n",
                                            "JASC-PAL\r\n0100\r\n1\r\n300 0 0\r\n", "hello"};
    for (const std::string& text : texts) {
        EXPECT_THROW(decodePalette(std::vector<std::uint8_t>(text.begin(), text.end())),
                     UnreadablePalette)
            << text;
    }
    std::string many = "GIMP Palette\n";
    for (int i = 0; i < 257; ++i) many += "1 2 3\n";
    EXPECT_THROW(decodePalette(std::vector<std::uint8_t>(many.begin(), many.end())),
                 UnreadablePalette);
}

TEST(DecodePalette, ALineItRefusesIsShownWithItsControlCharactersEscaped) {
    const std::string text = "GIMP Palette\n1 2 \x1b[2J\n";
    try {
        decodePalette(std::vector<std::uint8_t>(text.begin(), text.end()));
        FAIL() << "a line that is no colour was taken";
    } catch (const UnreadablePalette& error) {
        EXPECT_EQ(std::string(error.what()).find('\x1b'), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("\"1 2 \\x1B[2J\""), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace vork
