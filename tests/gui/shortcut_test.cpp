// Ctrl+S and Del belong to the menu: they act only when their item and the
// menus above it are enabled, and never reach the selector.

#include "viewer_fixture.h"

#include "spin_edit.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

namespace vork::testing {
namespace {

class ShortcutTest : public ViewerTest {
public:
    // Opens an archive of 60 pictures, then types into the focused selector. Ctrl+A makes "45"
    // replace the old text, and Home puts the cursor before the 4, so a Del that reached the
    // selector would leave "5" and show up in the text checks.
    ShortcutTest() {
        start(writeArchive("a.chr", picturesArchive(60)));
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->SpinEdit1->setFocus();
        QTest::keyClick(form->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->SpinEdit1, "45");
        QTest::keyClick(form->SpinEdit1, Qt::Key_Home);
    }

    // A run under way, as the automatic run leaves the window.
    void runUnderWay() {
        // The state is set by hand, so Browsing turns false again only if a stop really ran.
        Browsing = true;
        form->N6->setEnabled(false);
        form->N8->setEnabled(false);
    }
};

struct StopCase {
    const char* name;
    bool n5Enabled;
    bool n7Enabled;
    bool stops;
};

class StopKeyTest : public ShortcutTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopKeyTest, DelStopsOnlyWhenStopIsReachable) {
    // N7 lies in N5's menu, so either one being disabled must keep Del from stopping: in
    // menuDisabled N7 itself is enabled, yet Browsing stays true and N6 and N8 stay disabled.
    form->N5->setEnabled(GetParam().n5Enabled);
    form->N7->setEnabled(GetParam().n7Enabled);
    runUnderWay();
    QTest::keyClick(form->SpinEdit1, Qt::Key_Delete);
    EXPECT_EQ(Browsing, !GetParam().stops);
    EXPECT_EQ(form->N6->isEnabled(), GetParam().stops);
    EXPECT_EQ(form->N8->isEnabled(), GetParam().stops);
    // Holds in all three cases: when the menu does not act on the key, it must not fall through to
    // the selector either.
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("45"));
}

INSTANTIATE_TEST_SUITE_P(States, StopKeyTest,
                         ::testing::Values(StopCase{"reachable", true, true, true},
                                           StopCase{"menuDisabled", false, true, false},
                                           StopCase{"itemDisabled", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShortcutTest, CtrlSTriggersSaveOnlyWhileItIsEnabled) {
    QSignalSpy saves(form->Save1, &QAction::triggered);
    QTest::keyClick(form->SpinEdit1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 1);
    // With the item off, the same key press adds no signal, so the count stays at 1, and no letter
    // gets into the text.
    form->Save1->setEnabled(false);
    QTest::keyClick(form->SpinEdit1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(form->SpinEdit1->text(), QStringLiteral("45"));
}

TEST_F(ShortcutTest, StopFromTheMenuAlsoRunsWhileNothingRuns) {
    // No run was started here, so this checks that a stop with nothing to stop raises no box and
    // leaves N6 enabled.
    form->N7->trigger();
    EXPECT_FALSE(Browsing);
    EXPECT_TRUE(form->N6->isEnabled());
    EXPECT_TRUE(boxes.seen.empty());
}

}  // namespace
}  // namespace vork::testing
