// Showing pictures: the range rule and its message, hidden mode, errors of
// the export, and that the view shows the exported file pixel for pixel.

#include "tests/viewer/viewer_fixture.h"

#include "archive/export_image.h"
#include "archive/window_operations.h"
#include "viewer/picture_view.h"
#include "viewer/spin_edit.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <filesystem>
#include <functional>

namespace vork::testing {
namespace {

// The two texts differ only in their closing marks: two for a number outside the range, one for a
// record within reach that holds no picture. Comparing against the right constant therefore tells
// which check answered.
const QString kOutOfRange = QStringLiteral("画像は無いにぇ！！");
const QString kNoPicture = QStringLiteral("画像は無いにぇ！");

// Records 0-4 hold pictures, record 5 has no marker, record 6 holds one.
ArchiveContents archiveWithHiddenRecords() {
    // The order of the two appends matters. The record without a marker lands at 5 and ends the
    // count there, so the picture added after it is record 6 and lies past the count. Swapped, the
    // picture would be record 5 and would be counted.
    ArchiveContents contents = picturesArchive(5);
    contents.images.push_back({0, 1, 0});
    contents.addPicture({countingTile(100, 50, 7)});
    return contents;
}

struct MessageCase {
    const char* name;
    // Takes the running fixture, so that a case can drop archives, move the selector and press the
    // button through the same helpers as a test body.
    std::function<void(ViewerTest&)> act;
    QStringList expected;
};

class MessageTest : public ViewerTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageTest, ShowsTheMessageAsOftenAsThePictureIsAskedFor) {
    // Starts with no archive, because the first case asks for a picture before one was opened; the
    // other cases open theirs in act.
    start();
    GetParam().act(*this);
    // Comparing the whole list checks the number of boxes as well as their texts, so one message
    // too many fails just as a missing one does.
    EXPECT_EQ(boxes.texts(), GetParam().expected);
    for (const SeenBox& box : boxes.seen) {
        EXPECT_EQ(box.title, QStringLiteral("VORK'74 pic hacker"));
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(box.geometry.center(), form->screen()->availableGeometry().center());
    }
}

void openArchive(ViewerTest& t, int pictures) {
    // The count goes into the file name, so a case that opens five pictures and then none writes
    // a5.chr and a0.chr rather than the same file twice.
    const std::string name = std::string("a").append(std::to_string(pictures)).append(".chr");
    t.drop({t.writeArchive(name, picturesArchive(pictures))});
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageTest,
                         ::testing::Values(MessageCase{"showBeforeAnyArchive",
                                                       [](ViewerTest& t) { t.clickShow(); },
                                                       {kOutOfRange}},
                                           MessageCase{"selectorPastTheLastPicture",
                                                       [](ViewerTest& t) {
                                                           openArchive(t, 5);
                                                           // Five pictures are numbered 0 to 4, so 5 is the
                                                           // first number past the end. Moving the selector
                                                           // there already asks for the picture and gives one
                                                           // message; the button asks again and gives the
                                                           // second.
                                                           t.form->SpinEdit1->setValue(5);
                                                           t.clickShow();
                                                       },
                                                       {kOutOfRange, kOutOfRange}},
                                           MessageCase{"emptyArchiveWithSelectorAtZero",
                                                       [](ViewerTest& t) { openArchive(t, 0); },
                                                       {kOutOfRange}},
                                           MessageCase{"emptyArchiveWithSelectorElsewhere",
                                                       [](ViewerTest& t) {
                                                           openArchive(t, 5);
                                                           // Picture 3 exists, so this step gives no message.
                                                           // It only moves the selector off 0, and the empty
                                                           // archive then gives two messages where the case
                                                           // before, with the selector at 0, gives one.
                                                           t.form->SpinEdit1->setValue(3);
                                                           openArchive(t, 0);
                                                       },
                                                       {kOutOfRange, kOutOfRange}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, EscAlsoAnswersTheMessage) {
    start();
    // The key has to be chosen before the click, because the box is answered while the click is
    // still being handled.
    boxes.answerKey = Qt::Key_Escape;
    clickShow();
    EXPECT_EQ(boxes.texts(), QStringList{kOutOfRange});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ViewerTest, EmptyArchiveCaptionsItsHighestNumberAsMinusOne) {
    start(writeArchive("empty.chr", ArchiveContents{}));
    // The highest number is the count less one, so an empty archive gives 0 - 1 = -1, padded to
    // three digits behind the sign.
    EXPECT_EQ(form->Label1->text(), QStringLiteral("画像番号[最大:-001]"));
}

TEST_F(ViewerTest, OutOfRangeKeepsThePreviousPicture) {
    start(writeArchive("five.chr", picturesArchive(5)));
    form->SpinEdit1->setValue(4);
    // A copy of the loaded bytes, taken before the selector moves, so the later comparison is
    // against the old picture.
    const auto shown = form->Image1->loadedFile();
    form->SpinEdit1->setValue(5);
    clickShow();
    EXPECT_EQ(form->Image1->loadedFile(), shown);
}

TEST_F(ViewerTest, HiddenModeShowsRecordsPastTheCount) {
    // Mixed case here and lower case in the next test: both spellings must switch hidden mode on.
    start("TuVi");
    drop({writeArchive("hidden.chr", archiveWithHiddenRecords())});
    // Counting stops at the first record without a marker, so seven records give a count of 5.
    ASSERT_EQ(ImageCount, 5);
    form->SpinEdit1->setValue(6);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_FALSE(form->Image1->picture().isNull());
    EXPECT_EQ(*form->Image1->loadedFile(), readBytes(form->TempBmpPath()));

    // An empty record differs from a number out of range: the view is cleared instead of keeping
    // the previous picture. The loaded file is still set but holds no bytes, and the window colour
    // shows where the picture was.
    form->SpinEdit1->setValue(5);
    EXPECT_EQ(boxes.texts(), QStringList{kNoPicture});
    EXPECT_TRUE(form->Image1->loadedFile()->empty());
    EXPECT_TRUE(form->Image1->picture().isNull());
    EXPECT_EQ(shownPixels().pixel(0, 0), form->palette().color(QPalette::Window).rgb());
}

TEST_F(ViewerTest, HiddenModeShowsATypedNumberPast500UntilTheSelectorLosesFocus) {
    ArchiveContents contents = picturesArchive(601);
    // Clearing one marker cuts the count to 3, while the records up to 600 stay in the archive for
    // hidden mode to reach.
    contents.images[3].marker = 0;
    start("tuvi");
    drop({writeArchive("long.chr", contents)});
    ASSERT_EQ(ImageCount, 3);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->SpinEdit1->setFocus();
    QTest::keyClick(form->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    // The digits pass through 6, 60 and 600, all past the count of 3, and none of them may raise a
    // message.
    QTest::keyClicks(form->SpinEdit1, "600");
    EXPECT_EQ(form->SpinEdit1->value(), 600);
    const auto shown600 = form->Image1->loadedFile();
    ASSERT_TRUE(shown600.has_value());

    // Losing the focus clamps 600 to 500. That changes the text, so another record is loaded and
    // the bytes must differ from those of 600.
    form->SpinEdit1->clearFocus();
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("500"));
    EXPECT_NE(form->Image1->loadedFile(), shown600);
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(ViewerTest, ViewShowsTheExportedFilePixelForPixel) {
    start(writeArchive("five.chr", picturesArchive(5)));
    form->SpinEdit1->setValue(4);
    const std::vector<std::uint8_t> exported = readBytes(form->TempBmpPath());
    EXPECT_EQ(*form->Image1->loadedFile(), exported);

    // Converted to RGB32 because comparing two QImages also compares their formats, not just their
    // pixels.
    const QImage file = QImage::fromData(exported.data(), static_cast<int>(exported.size()), "BMP")
                            .convertToFormat(QImage::Format_RGB32);
    const QImage screen = shownPixels();
    // Copying a rectangle that reaches past the image would fill the rest with blank pixels, so
    // the sizes are checked before the copy.
    ASSERT_LE(file.width(), screen.width());
    ASSERT_LE(file.height(), screen.height());
    EXPECT_EQ(screen.copy(file.rect()), file);
    // Picture 4's tile lies at (64, 0) and counts up from 5; the palette puts
    // index i at red i, green 255 - i, blue i.
    const auto index = [](int column, int row) { return (5 + 16 * row + column) % 256; };
    // Column 7, row 9 gives 5 + 144 + 7 = 156, hence red 156, green 99, blue 156 at x = 71.
    // Checking against computed colours catches an error that the exported file and the view would
    // share.
    for (const auto& [column, row] : {std::pair{0, 0}, {15, 0}, {0, 15}, {7, 9}}) {
        const int i = index(column, row);
        EXPECT_EQ(screen.pixel(64 + column, row), qRgb(i, 255 - i, i));
    }
    const QColor background = form->palette().color(QPalette::Window);
    EXPECT_EQ(screen.pixel(screen.width() - 1, screen.height() - 1), background.rgb());
}

TEST_F(ViewerTest, ExportErrorReachesTheErrorBoxFromTheButtonOnly) {
    // The output gets a directory of its own, so that removing it makes the export fail while the
    // archive stays readable. It must exist during start, which exports the first picture.
    std::filesystem::create_directory(scratch.path("gone"));
    start(writeArchive("five.chr", picturesArchive(5)), scratch.path("gone/temp.bmp"));
    const auto shown = form->Image1->loadedFile();
    std::filesystem::remove_all(scratch.path("gone"));

    // Moving the selector tries the same export, but its error stays silent; only the button
    // brings up the box.
    form->SpinEdit1->setValue(1);
    EXPECT_TRUE(boxes.seen.empty());

    clickShow();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen.front().icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen.front().text.toStdString(),
              '"' + form->TempBmpPath() +
                  "\" を作成できません：そのようなファイルやディレクトリはありません");
    // A failed export must leave the earlier picture in place and the normal window title showing.
    EXPECT_EQ(form->Image1->loadedFile(), shown);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ＶＯＲＫ’７４　画像　ハカー"));
}

TEST_F(ViewerTest, BusyCaptionHoldsTheShow) {
    start(writeArchive("five.chr", picturesArchive(5)));
    // With the old file gone, its existence after the click tells whether an export ran.
    std::filesystem::remove(form->TempBmpPath());
    currentWindowOperations().setCaption("読み込み中");
    clickShow();
    EXPECT_FALSE(std::filesystem::exists(form->TempBmpPath()));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form->windowTitle() == QStringLiteral("読み込み中"); }, 1000));
}

}  // namespace
}  // namespace vork::testing
