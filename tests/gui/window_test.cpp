// The window as it starts: caption, font, colours, the menu's items and
// states, and where the controls stand at start and after a resize.

#include "viewer_fixture.h"

#include "picture_view.h"
#include "spin_edit.h"
#include "texts.h"

#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace vork::testing {
namespace {

using WindowTest = ViewerTest;

// One expected menu item. Items and parents are given as pointers to members because the form they
// are looked up in exists only once start() has run.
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
    // The table's order matters for the rows without a parent: they are gathered in this order and
    // compared with the menu bar's. Rows with a parent may stand in any order, as only their
    // presence in that parent's menu is checked.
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
        // This is the item's own state: N5 is disabled while the items below it are enabled, so
        // enabling N5 is enough to make them reachable.
        EXPECT_EQ(item->isEnabled(), c.enabled);
        EXPECT_EQ(item->isChecked(), c.checked);
        EXPECT_EQ(item->shortcut().toString(), QString::fromUtf8(c.shortcut));
        if (c.parent == nullptr) {
            menuBarOrder.append(item);
        } else {
            EXPECT_TRUE((form.get()->*c.parent)->menu()->actions().contains(item));
        }
    }
    // Comparing whole lists also catches an extra item on the menu bar or two that swapped places.
    EXPECT_EQ(form->MainMenu1->actions(), menuBarOrder);
}

TEST_F(WindowTest, StartsWithItsCaptionFontAndEmptyControls) {
    start();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(kWindowTitle));
    // QFontInfo tells which font is really used, not which was asked for, so this fails where
    // IPAPGothic is not installed.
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
    // Gives a control's place in the central widget's coordinates, whichever widget is its direct
    // parent, so all places can be compared with each other.
    const auto placeOf = [&](QWidget* control) {
        return QRect(control->mapTo(form->centralWidget(), QPoint(0, 0)), control->size());
    };
    EXPECT_EQ(form->centralWidget()->size(), QSize(430, 393));
    EXPECT_EQ(placeOf(form->Label1).topLeft(), QPoint(227, 5));
    EXPECT_EQ(form->Label1->width(), 48);
    EXPECT_EQ(placeOf(form->SpinEdit1), QRect(336, 0, 57, 21));
    EXPECT_EQ(placeOf(form->SpeedButton1), QRect(392, 0, 35, 21));
    // The scroll box fills everything below the top 24 pixels: 24 + 369 = 393, the full height.
    EXPECT_EQ(placeOf(form->ScrollBox1), QRect(0, 24, 430, 369));

    // 100 wider and 50 higher: the three controls at the top move right by 100 and keep their
    // size, as 336 becomes 436, while the scroll box grows both ways, from 430 x 369 to 530 x 419.
    form->resize(form->size() + QSize(100, 50));
    // Lets pending events run, so that the layout has settled before places are read.
    QTest::qWait(0);
    EXPECT_EQ(placeOf(form->Label1).topLeft(), QPoint(327, 5));
    EXPECT_EQ(placeOf(form->SpinEdit1), QRect(436, 0, 57, 21));
    EXPECT_EQ(placeOf(form->SpeedButton1), QRect(492, 0, 35, 21));
    EXPECT_EQ(placeOf(form->ScrollBox1), QRect(0, 24, 530, 419));
    EXPECT_EQ(form->Image1->geometry(), form->ScrollBox1->viewport()->rect());
}

TEST_F(WindowTest, LabelGrowsToTheRightWithALongerCaption) {
    // 42 pictures are numbered from 0, so the caption names 41 as the highest, padded to 041.
    start(writeArchive("a.chr", picturesArchive(42)));
    QTest::qWait(0);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("画像番号[最大:041]"));
    // The left edge stays where it was with the short caption; only the width follows the text.
    EXPECT_EQ(form->Label1->x(), 227);
    EXPECT_GT(form->Label1->width(), 48);
    EXPECT_EQ(form->Label1->width(), form->Label1->sizeHint().width());
}

TEST_F(WindowTest, IsCentredOnTheScreen) {
    start();
    // The frame, title bar included, is centred in the part of the screen that panels leave free.
    EXPECT_EQ(form->frameGeometry().center(), form->screen()->availableGeometry().center());
}

}  // namespace
}  // namespace vork::testing
