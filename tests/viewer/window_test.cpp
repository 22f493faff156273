// The window as it starts: caption, font, colours, the menu's items and
// states, and where the controls stand at start and after a resize.

#include "tests/viewer/dialog_answer.h"
#include "tests/viewer/viewer_fixture.h"

#include "archive/texts.h"
#include "viewer/picture_view.h"
#include "viewer/spin_edit.h"

#include <QAction>
#include <QColorDialog>
#include <QPushButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <fstream>

namespace vork::testing {
namespace {

using WindowTest = ViewerTest;

struct ItemCase {
    QAction* TForm1::*item;
    const char* caption;
    QAction* TForm1::*parent;  // nullptr: on the menu bar itself
    bool enabled;
    bool checked;
    const char* shortcut;
};

TEST_F(WindowTest, MenuItemsHaveTheirCaptionsStatesAndShortcuts) {
    start();
    const ItemCase items[] = {
        {&TForm1::Save1, "一発保存", nullptr, false, false, "Ctrl+S"},
        {&TForm1::SaveAs1, "名前を付けて保存", nullptr, false, false, ""},
        {&TForm1::N5, "自動閲覧", nullptr, false, false, ""},
        {&TForm1::N6, "開始（閲覧のみ）", &TForm1::N5, true, false, ""},
        {&TForm1::N8, "開始（保存しながら）", &TForm1::N5, true, false, ""},
        {&TForm1::N7, "停止", &TForm1::N5, true, false, "Del"},
        {&TForm1::N11, "閲覧間隔設定", &TForm1::N5, true, false, ""},
        {&TForm1::N1, "背景色", nullptr, true, false, ""},
        {&TForm1::N3, "デフォルト", &TForm1::N1, true, true, ""},
        {&TForm1::N4, "ユーザー指定", &TForm1::N1, true, false, ""},
        {&TForm1::N2, "表示方法", nullptr, true, false, ""},
        {&TForm1::N10, "ノーマル", &TForm1::N2, true, true, ""},
        {&TForm1::N9, "サイズをウィンドウにあわせる", &TForm1::N2, true, false, ""},
    };
    QList<QAction*> menuBarOrder;
    for (const ItemCase& c : items) {
        QAction* item = form.get()->*c.item;
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(item->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(item->isEnabled(), c.enabled);
        EXPECT_EQ(item->isChecked(), c.checked);
        EXPECT_EQ(item->shortcut().toString(), QString::fromUtf8(c.shortcut));
        if (c.parent == nullptr) {
            menuBarOrder.append(item);
        } else {
            EXPECT_TRUE((form.get()->*c.parent)->menu()->actions().contains(item));
        }
    }
    EXPECT_EQ(form->MainMenu1->actions(), menuBarOrder);
}

TEST_F(WindowTest, StartsWithItsCaptionFontAndEmptyControls) {
    start();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(kWindowTitle));
    // The font the window was designed with, IPA P-gothic where it is missing.
    EXPECT_EQ(form->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(QFontInfo(form->Label1->font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(form->font().pixelSize(), 12);
    EXPECT_EQ(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("画像番号"));
    EXPECT_EQ(form->SpeedButton1->text(), QStringLiteral("表示"));
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
    EXPECT_FALSE(form->SpinEdit1->isEnabled());
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("0"));
    EXPECT_FALSE(form->Image1->loadedFile().has_value());
    EXPECT_FALSE(form->Image1->stretch());
    EXPECT_TRUE(form->acceptDrops());
}

TEST_F(WindowTest, ControlsKeepTheirAnchoredEdgesWhenTheWindowIsResized) {
    start();
    const auto placeOf = [&](QWidget* control) {
        return QRect(control->mapTo(form->centralWidget(), QPoint(0, 0)), control->size());
    };
    EXPECT_EQ(form->centralWidget()->size(), QSize(430, 393));
    EXPECT_EQ(placeOf(form->Label1).topLeft(), QPoint(227, 5));
    EXPECT_EQ(form->Label1->width(), 48);
    EXPECT_EQ(placeOf(form->SpinEdit1), QRect(336, 0, 57, 21));
    EXPECT_EQ(placeOf(form->SpeedButton1), QRect(392, 0, 35, 21));
    EXPECT_EQ(placeOf(form->ScrollBox1), QRect(0, 24, 430, 369));

    form->resize(form->size() + QSize(100, 50));
    QTest::qWait(0);
    EXPECT_EQ(placeOf(form->Label1).topLeft(), QPoint(327, 5));
    EXPECT_EQ(placeOf(form->SpinEdit1), QRect(436, 0, 57, 21));
    EXPECT_EQ(placeOf(form->SpeedButton1), QRect(492, 0, 35, 21));
    EXPECT_EQ(placeOf(form->ScrollBox1), QRect(0, 24, 530, 419));
    EXPECT_EQ(form->Image1->geometry(), form->ScrollBox1->viewport()->rect());
}

TEST_F(WindowTest, LabelGrowsToTheRightWithALongerCaption) {
    start(writeArchive("a.chr", picturesArchive(42)));
    QTest::qWait(0);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("画像番号[最大:041]"));
    EXPECT_EQ(form->Label1->x(), 227);
    EXPECT_GT(form->Label1->width(), 48);
    EXPECT_EQ(form->Label1->width(), form->Label1->sizeHint().width());
}

// The label moves left rather than run under the selector.
TEST_F(WindowTest, LabelShowsItsWholeTextBesideTheSelector) {
    for (const auto& [count, caption] :
         {std::pair{0, "画像番号[最大:-001]"}, std::pair{1200, "画像番号[最大:1199]"}}) {
        SCOPED_TRACE(caption);
        start(writeArchive("a.chr", picturesArchive(count)));
        QTest::qWait(0);
        EXPECT_EQ(form->Label1->text(), QString::fromUtf8(caption));
        const int textWidth = form->Label1->fontMetrics().horizontalAdvance(form->Label1->text());
        EXPECT_GE(form->Label1->width(), textWidth);
        EXPECT_LE(form->Label1->x() + form->Label1->width(), form->SpinEdit1->x());
        form.reset();
    }
}

// Hidden mode reaches numbers of any length. A long one is drawn smaller,
// never below 9 pixels, and past that shows its end, where the cursor
// stands; no control moves for it.
TEST_F(WindowTest, SelectorShowsLongNumbersReadablyWithTheirEndInSight) {
    start("tuvi");
    drop({writeArchive("a.chr", picturesArchive(5))});
    QTest::qWait(0);  // the label takes its new caption's size
    const QRect label = form->Label1->geometry();
    const QRect selector = form->SpinEdit1->geometry();
    const QRect button = form->SpeedButton1->geometry();
    auto* edit = form->SpinEdit1->findChild<QLineEdit*>();
    const int fullSize = QFontInfo(edit->font()).pixelSize();
    const int shortWidth = QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("0"));
    for (const char* number : {"10000", "999999", "2147483647", "-2147483648"}) {
        SCOPED_TRACE(number);
        form->SpinEdit1->setFocus();
        QTest::keyClick(form->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->SpinEdit1, number);
        ASSERT_EQ(form->SpinEdit1->text(), QString::fromUtf8(number));
        EXPECT_GE(QFontInfo(edit->font()).pixelSize(), 9);
        // QLineEdit scrolls a text wider than its box less its 2-pixel
        // margins; the cursor after the last digit stays inside the box.
        const int textWidth = QFontMetrics(edit->font()).horizontalAdvance(edit->text());
        if (textWidth > edit->width() - 4 - 1) {
            EXPECT_EQ(QFontInfo(edit->font()).pixelSize(), 9);
        }
        // QLineEdit gives the cursor a rectangle 10 pixels wide around it.
        const int cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        EXPECT_GT(cursor, 0);
        EXPECT_LT(cursor, edit->width() - 2);  // inside the right margin
        EXPECT_EQ(form->Label1->geometry(), label);
        EXPECT_EQ(form->SpinEdit1->geometry(), selector);
        EXPECT_EQ(form->SpeedButton1->geometry(), button);
    }
    form->SpinEdit1->setValue(0);
    EXPECT_EQ(QFontInfo(edit->font()).pixelSize(), fullSize);
    EXPECT_EQ(QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("0")), shortWidth);
}

// A click or Tab meant for the picture leaves a typed number as typed.
TEST_F(WindowTest, ViewingAreaNeverTakesTheFocus) {
    start("tuvi");
    drop({writeArchive("a.chr", picturesArchive(5))});
    const auto typeIntoActiveSelector = [&] {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->SpinEdit1->setFocus();
        QTest::keyClick(form->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->SpinEdit1, "600");
        // Picture 600 is missing: its box took the window's activation.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_EQ(QApplication::focusWidget(), form->SpinEdit1);
    };
    typeIntoActiveSelector();
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit1);
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("600"));
    typeIntoActiveSelector();
    QTest::keyClick(form->SpinEdit1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit1);
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("600"));
}

TEST_F(WindowTest, MessageBoxIsWideEnoughForItsTitle) {
    start();
    clickShow();
    ASSERT_EQ(boxes.seen.size(), 1u);
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    EXPECT_EQ(boxes.seen.front().title, QStringLiteral("VORK'74 pic hacker"));
    // The window manager's buttons and icon share the title bar.
    EXPECT_GE(boxes.seen.front().geometry.width(),
              title.horizontalAdvance(boxes.seen.front().title) + 100);
}

// Only the close button: a modal box minimised would hide what holds the
// window. Both the message box and the error box.
TEST_F(WindowTest, MessageBoxesHaveOnlyTheCloseButton) {
    start();
    clickShow();
    writeFile(scratch.path("five.chr"), {});
    drop({scratch.path("five.chr")});  // a picture 0 that is no picture
    drop({scratch.path("gone.chr")});  // cannot be opened
    ASSERT_EQ(boxes.seen.size(), 3u);
    for (const SeenBox& box : boxes.seen) {
        SCOPED_TRACE(box.text.toStdString());
        EXPECT_TRUE(box.flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(box.flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(box.flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(box.flags.testFlag(Qt::WindowMaximizeButtonHint));
    }
}

// Window managers that keep the minimise button anyway (openbox) must not
// hide the box: it comes back, in its place, and still answers Enter.
TEST_F(WindowTest, MinimisedMessageBoxComesBackInPlace) {
    start();
    boxes.minimiseFirst = true;
    clickShow();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_FALSE(boxes.seen.front().minimised);
    QRect centred = boxes.seen.front().geometry;
    centred.moveCenter(form->screen()->availableGeometry().center());
    EXPECT_EQ(boxes.seen.front().geometry.topLeft(), centred.topLeft());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The same for the interval dialog, minimised with the window it holds as
// openbox minimises a dialog's whole family: both come back, and the dialog
// still takes the interval.
TEST_F(WindowTest, MinimisedIntervalDialogComesBackWithTheWindow) {
    start();
    bool cameBack = false;
    Qt::WindowFlags flags;
    AnswerDialog<QInputDialog> answer([&](QInputDialog& dialog) {
        flags = dialog.windowFlags();
        form->setWindowState(form->windowState() | Qt::WindowMinimized);
        dialog.setWindowState(dialog.windowState() | Qt::WindowMinimized);
        cameBack =
            QTest::qWaitFor([&] { return !dialog.isMinimized() && !form->isMinimized(); }, 1000);
        dialog.setTextValue(QStringLiteral("40"));
        dialog.accept();
    });
    form->N11->trigger();
    ASSERT_TRUE(answer.answered());
    EXPECT_TRUE(cameBack);
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(BrowseInterval, 40);
}

// Alt alone puts the menu bar in keyboard mode on its first item; that item
// must look selected, as Return would now run it.
TEST_F(WindowTest, KeyboardMenuModeShowsTheSelectedItem) {
    start(writeArchive("a.chr", picturesArchive(5)));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QRect save = form->MainMenu1->actionGeometry(form->Save1);
    const QImage before = form->MainMenu1->grab(save).toImage();
    QTest::keyClick(form.get(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_EQ(form->MainMenu1->activeAction(), form->Save1);
    EXPECT_NE(form->MainMenu1->grab(save).toImage(), before);
}

QStringList buttonTexts(const QDialog& dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts.append(button->text());
    return texts;
}

// Made at start, the save dialog would read the working directory before the
// window appears; each dialog is made when first used.
TEST_F(WindowTest, StandardDialogsSpeakJapanese) {
    start(writeArchive("a.chr", picturesArchive(5)));
    EXPECT_TRUE(form->findChildren<QDialog*>().isEmpty());
    QString title;
    QStringList buttons;
    const auto read = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        buttons = buttonTexts(dialog);
        dialog.reject();
    };
    {
        AnswerDialog<QFileDialog> answer(read);
        form->SaveAs1->trigger();
        ASSERT_TRUE(answer.answered());
    }
    EXPECT_EQ(title, QStringLiteral("名前を付けて保存"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.join(u',').toStdString();
    {
        AnswerDialog<QColorDialog> answer(read);
        form->N4->trigger();
        ASSERT_TRUE(answer.answered());
    }
    EXPECT_NE(title, QStringLiteral("Select Color"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.join(u',').toStdString();
}

TEST_F(WindowTest, IsCentredOnTheScreen) {
    start();
    EXPECT_EQ(form->frameGeometry().center(), form->screen()->availableGeometry().center());
}

// On X11 the window's class is the application's name, and docks tie the
// window to the launcher whose StartupWMClass names that class.
TEST(DesktopEntry, StartupWMClassIsTheWindowsClass) {
    std::ifstream entry(VORK_DESKTOP_ENTRY);
    std::string line;
    while (std::getline(entry, line) && !line.starts_with("StartupWMClass=")) {
    }
    EXPECT_EQ(line, "StartupWMClass=" + QApplication::applicationName().toStdString());
}

}  // namespace
}  // namespace vork::testing
