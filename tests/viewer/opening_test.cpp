// Opening archives: the command-line argument at start, dropped files, and an
// archive that cannot be read.

#include "tests/viewer/command_fixture.h"
#include "tests/viewer/dialog_answer.h"
#include "tests/viewer/viewer_fixture.h"

#include "archive/export_image.h"
#include "archive/file_stream.h"
#include "viewer/picture_view.h"
#include "viewer/spin_edit.h"

#include <QAction>
#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <filesystem>

namespace vork::testing {
namespace {

// Returns the selector's state and checks that the three menu actions share it, so one result
// stands for all four. A mismatch fails the test, but the selector's state is still returned.
bool archiveControlsEnabled(const TForm1& form) {
    const bool enabled = form.SpinEdit1->isEnabled();
    EXPECT_EQ(form.Save1->isEnabled(), enabled);
    EXPECT_EQ(form.SaveAs1->isEnabled(), enabled);
    EXPECT_EQ(form.N5->isEnabled(), enabled);
    return enabled;
}

struct StartCase {
    const char* name;
    const char* argument;  // $ stands for the scratch directory
    bool opens;
};

class StartTest : public ViewerTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, OpensOnlyAnExistingChrFile) {
    writeArchive("PICS.CHR", picturesArchive(42));
    // A well-formed archive under another extension: it must stay closed, so the name counts and
    // not only the content.
    scratch.write("notes.txt", encodeArchive(picturesArchive(3)));
    // The extension fits here, but it is a directory and must not open.
    std::filesystem::create_directory(scratch.path("folder.chr"));
    std::string argument = GetParam().argument;
    // Drops both the $ and the slash: "$/gone.chr" becomes gone.chr in the scratch directory. The
    // empty argument stays empty.
    if (argument.starts_with('$')) argument = scratch.path(argument.substr(2));

    start(argument);

    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(archiveControlsEnabled(*form), GetParam().opens);
    EXPECT_EQ(ArchivePath, GetParam().opens ? argument : "");
    // Pictures count from 0, so 42 of them give 41 as the highest number, padded to three digits.
    EXPECT_EQ(form->Label1->text(),
              GetParam().opens ? QStringLiteral("画像番号[最大:041]") : QStringLiteral("画像番号"));
    EXPECT_EQ(form->Image1->loadedFile().has_value(), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartTest,
                         ::testing::Values(StartCase{"none", "", false},
                                           StartCase{"missing", "$/gone.chr", false},
                                           StartCase{"directory", "$/folder.chr", false},
                                           StartCase{"upperCaseExtension", "$/PICS.CHR", true},
                                           StartCase{"notAnArchive", "$/notes.txt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, DroppedArchiveOpensAndShowsPictureZero) {
    start();
    const std::string archive = writeArchive("a.chr", picturesArchive(3));
    drop({archive});
    EXPECT_TRUE(archiveControlsEnabled(*form));
    EXPECT_EQ(ArchivePath, archive);
    EXPECT_EQ(ImageCount, 3);
    EXPECT_EQ(form->SpinEdit1->value(), 0);
    // The view must hold the same bytes as the temporary BMP on disk.
    EXPECT_EQ(*form->Image1->loadedFile(), readBytes(form->TempBmpPath()));
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(ViewerTest, LastOfSeveralDroppedFilesDecidesTheState) {
    start();
    const std::string a = writeArchive("a.chr", picturesArchive(42));
    const std::string b = scratch.write("b.txt", {1, 2, 3});
    // The files are taken in order: a.chr opens, then b.txt disables the controls. The path, the
    // count, the label and the picture stay those of a.chr, so the disabled controls do not mean
    // that no archive is open.
    drop({a, b});
    EXPECT_FALSE(archiveControlsEnabled(*form));
    EXPECT_EQ(ArchivePath, a);
    EXPECT_EQ(ImageCount, 42);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("画像番号[最大:041]"));
    EXPECT_TRUE(form->Image1->loadedFile().has_value());
}

TEST_F(ViewerTest, ShowAfterDroppingANonArchiveStillShowsTheOpenArchive) {
    start(writeArchive("a.chr", picturesArchive(5)));
    form->SpinEdit1->setValue(3);
    const auto shownThree = form->Image1->loadedFile();
    drop({scratch.write("b.txt", {})});
    // With the temporary file gone, finding it again below proves that the click wrote it anew and
    // did not just leave the old picture standing.
    std::filesystem::remove(form->TempBmpPath());
    clickShow();
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_TRUE(std::filesystem::exists(form->TempBmpPath()));
    EXPECT_EQ(form->Image1->loadedFile(), shownThree);
}

// Someone else holds the archive locked, so the count cannot open it.
TEST_F(ViewerTest, UnreadableDroppedArchiveReportsAndKeepsWhatIsShown) {
    start(writeArchive("a.chr", picturesArchive(5)));
    form->SpinEdit1->setValue(2);
    const auto shown = form->Image1->loadedFile();
    const std::string locked = writeArchive("locked.chr", picturesArchive(9));
    const ForeignLock holder(locked);
    const std::string later = writeArchive("later.chr", picturesArchive(7));
    // The text file comes first and disables the controls, so finding them enabled afterwards
    // shows that the locked archive turned them on. The archive after it shows whether the rest of
    // the drop is still handled.
    drop({scratch.write("c.txt", {}), locked, later});

    ASSERT_EQ(boxes.seen.size(), 1u);
    const SeenBox& box = boxes.seen.front();
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, QStringLiteral("VORK'74 pic hacker"));
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(box.text.toStdString(),
              '"' + locked + "\" を開けません：他のプログラムがこのファイルを使用しています");

    // The path and the controls change before the count fails, and later.chr is not reached. The
    // label, selector and picture still belong to a.chr, whose five pictures give 004, while the
    // count is 0.
    EXPECT_EQ(ArchivePath, locked);
    EXPECT_EQ(ImageCount, 0);
    EXPECT_TRUE(archiveControlsEnabled(*form));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("画像番号[最大:004]"));
    EXPECT_EQ(form->SpinEdit1->value(), 2);
    EXPECT_EQ(form->Image1->loadedFile(), shown);
}

TEST_F(ViewerTest, UnreadableArchiveAtStartIsReportedBeforeTheWindowShows) {
    const std::string locked = writeArchive("locked.chr", picturesArchive(9));
    // The lock must be in place before start(), which reads the archive, and it lasts until the
    // test ends.
    const ForeignLock holder(locked);
    start(locked);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen.front().icon, QMessageBox::Critical);
    // Records whether the window was visible when the box came up; the next check shows that the
    // window still appears afterwards.
    EXPECT_FALSE(boxes.seen.front().windowVisible);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ArchivePath, locked);
    EXPECT_TRUE(archiveControlsEnabled(*form));
}

// Pixels of the view outside the picture on display that differ from the
// window's background.
int pixelsBesideThePicture(const ViewerTest& test, const TForm1& form) {
    const QImage shown = test.shownPixels();
    const QRgb background = form.Image1->palette().color(QPalette::Window).rgb();
    // Without a picture the size is 0 x 0 and the rectangle contains no point, so the whole view
    // is searched.
    const QRect picture(QPoint(0, 0), form.Image1->picture().size());
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (!picture.contains(x, y) && shown.pixel(x, y) != background) ++count;
        }
    }
    return count;
}

// With no archive open the view says how to open one; a click on it asks in
// the open dialog, in Japanese, for a .chr file, and opens the one chosen.
// Once an archive is open the view shows only pictures, and a click asks
// nothing.
TEST_F(ViewerTest, EmptyViewSaysHowToOpenAndAClickOnItOpensTheChosenArchive) {
    start();
    // The hint's lettering must leave more than a few stray pixels; 100 is only a lower bound.
    EXPECT_GT(pixelsBesideThePicture(*this, *form), 100);
    const std::string archive = writeArchive("a.chr", picturesArchive(5));
    QString title;
    QStringList filters;
    QFileDialog::FileMode mode{};
    // This runs from a timer inside the dialog's own event loop, while the click below is still
    // waiting. The dialog's properties are copied out here, before choosing a file closes it.
    AnswerDialog<QFileDialog> answer([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        mode = dialog.fileMode();
        chooseFile(dialog, archive);
    });
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(title, QStringLiteral("開く"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("キャラクターアーカイブ (*.chr)")});
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(ArchivePath, archive);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("画像番号[最大:004]"));
    EXPECT_TRUE(archiveControlsEnabled(*form));
    EXPECT_EQ(*form->Image1->loadedFile(), readBytes(form->TempBmpPath()));
    EXPECT_EQ(pixelsBesideThePicture(*this, *form), 0);

    // Rejecting means that a dialog opened by mistake is closed and recorded instead of holding up
    // the test.
    AnswerDialog<QFileDialog> none([](QFileDialog& dialog) { dialog.reject(); });
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    // The answer looks for a dialog every 5 ms, so this gives it about ten chances to find one
    // that opens late.
    QTest::qWait(50);
    EXPECT_FALSE(none.answered());
}

// Ctrl+O acts wherever the focus is, the selector included, and opens the
// chosen file as a dropped one: it stops a run. The dialog starts in the
// open archive's folder and then keeps the folder of the last file chosen.
TEST_F(CommandTest, CtrlOOpensTheChosenArchiveAndTheDialogKeepsItsFolder) {
    start(writeArchive("a.chr", picturesArchive(3)));
    std::filesystem::create_directory(scratch.path("more"));
    const std::string other = writeArchive("more/b.chr", picturesArchive(7));
    // A long interval, so that the run is still going when Ctrl+O is pressed and its end can be
    // put down to the opening.
    BrowseInterval = 100000;
    form->N6->trigger();
    ASSERT_TRUE(Browsing);
    std::string firstFolder;
    std::string secondFolder;
    const auto pressCtrlO = [&](std::string& folder, const std::string& chosen) {
        AnswerDialog<QFileDialog> answer([&](QFileDialog& dialog) {
            // Read before the choice, which may itself change the folder. An empty choice cancels
            // the dialog, so the second call only looks at where it starts.
            folder = dialog.directory().absolutePath().toStdString();
            chosen.empty() ? dialog.reject() : chooseFile(dialog, chosen);
        });
        activate();
        QTest::keyClick(form->SpinEdit1, Qt::Key_O, Qt::ControlModifier);
        // Checked right after the key, so the dialog must have run and closed within the key
        // press.
        EXPECT_TRUE(answer.answered());
    };
    pressCtrlO(firstFolder, other);
    EXPECT_TRUE(runEnds());
    EXPECT_EQ(ArchivePath, other);
    EXPECT_EQ(ImageCount, 7);
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("0"));
    pressCtrlO(secondFolder, {});
    EXPECT_EQ(ArchivePath, other);
    // Compares the directories themselves and not their spelling, so the trailing "." makes no
    // difference.
    EXPECT_TRUE(std::filesystem::equivalent(firstFolder, scratch.path(".")));
    EXPECT_TRUE(std::filesystem::equivalent(secondFolder, scratch.path("more")));
}

// Return pressed while the name typed is still being completed opens the
// file, and the list of completions goes with the dialog.
TEST_F(CommandTest, ReturnInTheOpenDialogLeavesNoCompletionsOverTheWindow) {
    start(writeArchive("a.chr", picturesArchive(3)));
    std::filesystem::create_directory(scratch.path("more"));
    const std::string other = writeArchive("more/b.chr", picturesArchive(7));
    QWidget* completions = nullptr;
    AnswerDialog<QFileDialog> answer([&](QFileDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A widget has the keyboard focus only while its window is active, so the order of these
        // two steps matters.
        QApplication::setActiveWindow(&dialog);
        edit->setFocus();
        completions = edit->completer()->popup();
        QTest::keyClicks(edit, QStringLiteral("more/"));
        // The list may not come up at the first key. A round types b and, if nothing shows,
        // deletes it, so that the text is "more/" again for the next try. Success leaves "more/b".
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QTest::keyClick(edit, Qt::Key_B);
                if (completions->isVisible()) return true;
                QTest::keyClick(edit, Qt::Key_Backspace);
                return false;
            },
            5000));
        // An open popup takes the keyboard, so the keys go to it; QCompleter passes them on to the
        // edit, which then reads "more/b.chr".
        QTest::keyClicks(completions, QStringLiteral(".chr"));
        QTest::keyClick(completions, Qt::Key_Return);
    });
    activate();
    QTest::keyClick(form->SpinEdit1, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(ArchivePath, other);
    // The popup is looked at after the dialog has closed, so it must outlive the answer.
    EXPECT_FALSE(completions->isVisible());
}

}  // namespace
}  // namespace vork::testing
