// Ctrl+S and Del belong to the menu: they act only when their item and the
// menus above it are enabled, whatever holds the focus, and never reach the
// selector.

#include "tests/viewer/viewer_fixture.h"

#include "viewer/picture_view.h"
#include "viewer/spin_edit.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

namespace vork::testing {
namespace {

class ShortcutTest : public ViewerTest {
public:
    ShortcutTest() {
        start(writeArchive("a.chr", picturesArchive(60)));
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->SpinEdit1->setFocus();
        QTest::keyClick(form->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->SpinEdit1, "45");
        QTest::keyClick(form->SpinEdit1, Qt::Key_Home);
    }

    // A real run, waiting out a long interval after its first picture.
    void runUnderWay() {
        BrowseInterval = 60000;
        form->N6->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->SpinEdit1->value() == 46; }, 5000));
        form->SpinEdit1->setFocus();
    }

    // Opens the "背景色" menu with the mouse and closes it with Esc, which
    // leaves the menu bar holding the keys.
    void openAndCloseAMenu() {
        QTest::mouseClick(form->MainMenu1, Qt::LeftButton, Qt::NoModifier,
                          form->MainMenu1->actionGeometry(form->N1).center());
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }

    QWidget* focused() const { return QApplication::focusWidget(); }
};

struct StopCase {
    const char* name;
    bool n5Enabled;
    bool n7Enabled;
    Qt::KeyboardModifiers modifiers;  // the keypad's Del carries KeypadModifier
    bool stops;
};

class StopKeyTest : public ShortcutTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopKeyTest, DelStopsOnlyWhenStopIsReachable) {
    runUnderWay();
    form->N5->setEnabled(GetParam().n5Enabled);
    form->N7->setEnabled(GetParam().n7Enabled);
    QTest::keyClick(form->SpinEdit1, Qt::Key_Delete, GetParam().modifiers);
    EXPECT_EQ(Browsing, !GetParam().stops);
    EXPECT_EQ(form->N6->isEnabled(), GetParam().stops);
    EXPECT_EQ(form->N8->isEnabled(), GetParam().stops);
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("46"));
}

INSTANTIATE_TEST_SUITE_P(
    States, StopKeyTest,
    ::testing::Values(StopCase{"reachable", true, true, Qt::NoModifier, true},
                      StopCase{"keypad", true, true, Qt::KeypadModifier, true},
                      StopCase{"menuDisabled", false, true, Qt::NoModifier, false},
                      StopCase{"keypadMenuDisabled", false, true, Qt::KeypadModifier, false},
                      StopCase{"itemDisabled", true, false, Qt::NoModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShortcutTest, CtrlSTriggersSaveOnlyWhileItIsEnabled) {
    QSignalSpy saves(form->Save1, &QAction::triggered);
    QTest::keyClick(form->SpinEdit1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 1);
    form->Save1->setEnabled(false);
    QTest::keyClick(form->SpinEdit1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("45"));
}

// Where the keys go when a menu was closed with Esc: the menu bar, or the
// selector again where the platform gives the focus back.
TEST_F(ShortcutTest, CtrlSSavesAfterAMenuWasClosed) {
    QSignalSpy saves(form->Save1, &QAction::triggered);
    openAndCloseAMenu();
    QTest::keyClick(focused(), Qt::Key_S, Qt::ControlModifier);
    form->MainMenu1->setFocus();
    QTest::keyClick(form->MainMenu1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 2);
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("45"));
}

TEST_F(ShortcutTest, DelStopsARunAfterAMenuWasClosed) {
    runUnderWay();
    openAndCloseAMenu();
    form->MainMenu1->setFocus();
    QTest::keyClick(form->MainMenu1, Qt::Key_Delete);
    EXPECT_FALSE(Browsing);
    EXPECT_TRUE(form->N6->isEnabled());
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("46"));
}

// A click anywhere in the window ends the menu bar's keyboard mode, so the
// next digits reach the selector again: on the picture and the label, which
// take no focus, and on the button "表示".
TEST_F(ShortcutTest, ClickAfterAMenuWasClosedGivesTheKeysBackToTheSelector) {
    const std::vector<std::pair<const char*, QWidget*>> places = {
        {"picture", form->Image1}, {"label", form->Label1}, {"button", form->SpeedButton1}};
    for (const auto& [name, place] : places) {
        SCOPED_TRACE(name);
        openAndCloseAMenu();
        ASSERT_EQ(focused(), form->MainMenu1);
        QTest::mouseClick(place, Qt::LeftButton);
        EXPECT_EQ(focused(), form->SpinEdit1);
        QTest::keyClick(form->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused(), Qt::Key_3);
        EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("3"));
        EXPECT_EQ(form->MainMenu1->activeAction(), nullptr);
    }
}

}  // namespace
}  // namespace vork::testing
