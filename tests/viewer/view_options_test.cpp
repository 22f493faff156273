// The view options: the user background of the next export and the display
// mode of the picture view.

#include "tests/viewer/command_fixture.h"
#include "tests/viewer/dialog_answer.h"

#include "viewer/picture_view.h"

#include <QAction>
#include <QColorDialog>
#include <QScrollArea>
#include <QSet>
#include <QTest>

#include <array>

namespace vork::testing {
namespace {

using Bytes = std::array<std::uint8_t, 4>;

// A BMP file opens with a 14-byte file header and a 40-byte info header, so the colour table
// starts at byte 54.
constexpr std::size_t kColourTableOffset = 14 + 40;

// One picture of two tiles with a gap between them, which only palette entry
// 0 fills; the archive's own entry 0 is 0x00ABCDEF.
ArchiveContents gapArchive() {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.palette[0] = 0x00ABCDEF;
    // The tiles' left edges stand at x = 0 and x = 32, so the pixel (20, 5) sampled below falls in
    // the gap and shows entry 0.
    contents.addPicture({solidTile(0, 0, 9), solidTile(32, 0, 9)});
    return contents;
}

// Returns the entry's bytes in file order: blue, green, red, zero. The file must reach at least 58
// bytes.
Bytes colourTableEntry0(const std::string& bmp) {
    const std::vector<std::uint8_t> bytes = readBytes(bmp);
    Bytes entry{};
    std::copy_n(bytes.begin() + kColourTableOffset, entry.size(), entry.begin());
    return entry;
}

// Confirms colour in the colour dialog that "ユーザー指定" opens; returns the
// colour the dialog opened at.
QColor chooseColour(TForm1& form, const QColor& colour, bool confirm = true) {
    QColor openedAt;
    // Has to be in place before N4 is triggered, as the dialog is answered while trigger() runs.
    // The colour is read before setCurrentColor replaces it.
    AnswerDialog<QColorDialog> answer([&](QColorDialog& dialog) {
        openedAt = dialog.currentColor();
        dialog.setCurrentColor(colour);
        confirm ? dialog.accept() : dialog.reject();
    });
    form.N4->trigger();
    EXPECT_TRUE(answer.answered());
    return openedAt;
}

// One colour in its different byte orders. BackgroundColor keeps red in the lowest byte, while the
// colour table starts with blue: QColor(0x12, 0x34, 0x56) is 0x00563412 as tColor and 56 34 12 00
// in the file.
struct ColourCase {
    const char* name;
    QColor chosen;
    std::uint32_t tColor;
    Bytes entry0;
};

class BackgroundTest : public CommandTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(BackgroundTest, ChosenColourFillsEntry0OfTheNextExportUntilDefaultIsChosen) {
    const ColourCase& c = GetParam();
    start(writeArchive("gap.chr", gapArchive()));
    // Kept to show that picking a colour leaves the view's picture as it is; the new background
    // appears only with the next click on the show button.
    const auto shownBefore = form->Image1->loadedFile();

    EXPECT_EQ(chooseColour(*form, c.chosen), QColor(Qt::black));
    EXPECT_TRUE(form->N4->isChecked());
    EXPECT_FALSE(form->N3->isChecked());
    EXPECT_EQ(BackgroundColor, c.tColor);
    EXPECT_EQ(form->Image1->loadedFile(), shownBefore);

    clickShow();
    EXPECT_EQ(colourTableEntry0(form->TempBmpPath()), c.entry0);
    EXPECT_EQ(shownPixels().pixel(20, 5), c.chosen.rgb());

    form->N3->trigger();
    EXPECT_TRUE(form->N3->isChecked());
    EXPECT_FALSE(form->N4->isChecked());
    clickShow();
    // The archive's 0x00ABCDEF is stored low byte first, so blue EF leads, and the screen shows
    // red AB, green CD, blue EF.
    EXPECT_EQ(colourTableEntry0(form->TempBmpPath()), (Bytes{0xEF, 0xCD, 0xAB, 0x00}));
    EXPECT_EQ(shownPixels().pixel(20, 5), qRgb(0xAB, 0xCD, 0xEF));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, BackgroundTest,
    ::testing::Values(
        ColourCase{"pureGreen", QColor(0, 255, 0), 0x0000FF00, {0x00, 0xFF, 0x00, 0x00}},
        ColourCase{"pureRed", QColor(255, 0, 0), 0x000000FF, {0x00, 0x00, 0xFF, 0x00}},
        ColourCase{"mixed", QColor(0x12, 0x34, 0x56), 0x00563412, {0x56, 0x34, 0x12, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandTest, ColourDialogOpensAtTheColourLastConfirmedAndCancelChangesNothing) {
    start();
    const QColor red(255, 0, 0);
    EXPECT_EQ(chooseColour(*form, red), QColor(Qt::black));
    EXPECT_EQ(chooseColour(*form, Qt::blue, false), red);
    EXPECT_EQ(BackgroundColor, 0x000000FFu);
    EXPECT_TRUE(form->N4->isChecked());
    EXPECT_EQ(chooseColour(*form, Qt::blue, false), red);

    // With the default chosen again, a cancelled dialog must not leave the user item checked.
    // BackgroundColor still holds red: going back to the default unchecks N4 but does not clear
    // the colour.
    form->N3->trigger();
    chooseColour(*form, Qt::blue, false);
    EXPECT_TRUE(form->N3->isChecked());
    EXPECT_FALSE(form->N4->isChecked());
    EXPECT_EQ(BackgroundColor, 0x000000FFu);
}

struct ModeCase {
    const char* name;
    QAction* TForm1::*item;
    QAction* TForm1::*other;
    bool stretch;
};

class DisplayModeTest : public CommandTest, public ::testing::WithParamInterface<ModeCase> {};

// Picture 0 is one tile of distinct colours at the top-left corner.
TEST_P(DisplayModeTest, ChangesTheDisplayAtOnce) {
    const ModeCase& c = GetParam();
    start(writeArchive("five.chr", picturesArchive(5)));
    form->resize(600, 500);
    QCoreApplication::processEvents();
    const QImage picture = form->Image1->picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());

    // N9 comes first so that the normal case starts from the stretched view, not from the state
    // the window opens in. The item is then triggered twice, since choosing a checked item again
    // must not toggle it off.
    form->N9->trigger();
    (form.get()->*c.item)->trigger();
    (form.get()->*c.item)->trigger();
    EXPECT_TRUE((form.get()->*c.item)->isChecked());
    EXPECT_FALSE((form.get()->*c.other)->isChecked());
    EXPECT_EQ(form->Image1->stretch(), c.stretch);

    EXPECT_EQ(form->Image1->geometry(), form->ScrollBox1->viewport()->rect());
    const QImage screen = shownPixels();
    const QRgb bottomRight = screen.pixel(screen.width() - 1, screen.height() - 1);
    // Unstretched, the picture lies pixel for pixel at the top-left corner. The resized window
    // leaves room beyond it, so the bottom-right pixel is bare window colour.
    if (!c.stretch) {
        EXPECT_EQ(screen.copy(picture.rect()), picture);
        EXPECT_EQ(bottomRight, form->palette().color(QPalette::Window).rgb());
        return;
    }
    EXPECT_EQ(screen.pixel(0, 0), picture.pixel(0, 0));
    EXPECT_EQ(bottomRight, picture.pixel(picture.width() - 1, picture.height() - 1));
    // Nearest neighbour: every pixel on screen is one of the picture's.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
    }
    // Samples every seventh pixel in each direction, about one in 49. Blending neighbours would
    // give colours outside the set.
    for (int y = 0; y < screen.height(); y += 7) {
        for (int x = 0; x < screen.width(); x += 7)
            ASSERT_TRUE(colours.contains(screen.pixel(x, y)));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplayModeTest,
                         ::testing::Values(ModeCase{"normal", &TForm1::N10, &TForm1::N9, false},
                                           ModeCase{"fitToWindow", &TForm1::N9, &TForm1::N10,
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vork::testing
