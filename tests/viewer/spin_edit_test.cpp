// The picture selector: how its text reads, when it reports a change, what
// it accepts, and how its arrows repeat.

#include "viewer/spin_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace vork {
namespace {

// Makes two protected members of the spin box public: the style option to find the arrow on
// screen, and the line edit to set text without passing the key filter.
class Selector : public SpinEdit {
public:
    using SpinEdit::initStyleOption;
    using SpinEdit::lineEdit;
};

class SpinEditTest : public ::testing::Test {
public:
    SpinEditTest() : changes(&selector, &SpinEdit::changed) {
        selector.show();
        selector.activateWindow();
        // EXPECT rather than ASSERT, because ASSERT returns from the function on failure, which a
        // constructor does not allow. Key and focus events need the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&selector));
        selector.setFocus();
    }

    void type(const QString& text) {
        // Selects everything first, so the first character replaces the old text in a single
        // change and there is no report for an emptied field in between.
        QTest::keyClick(&selector, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&selector, text);
    }

    // Must stay declared before the spy: members are built in this order, and the spy connects to
    // the selector when it is built.
    Selector selector;
    QSignalSpy changes;
};

struct ReadCase {
    const char* text;
    std::int32_t value;
};

TEST_F(SpinEditTest, ValueIsTheTextReadAsAnInteger) {
    const ReadCase cases[] = {{"42", 42},
                              {"+7", 7},
                              {"-3", -3},
                              {"007", 7},
                              {"600", 600},
                              {"", 0},
                              {"-", 0},
                              {"+", 0},
                              {"1.5", 0},
                              {"+-2", 0},
                              {"2-", 0},
                              {"--2", 0},
                              {"2147483647", 2147483647},
                              {"2147483648", 0},
                              {"abc", 0}};
    for (const ReadCase& c : cases) {
        // Set straight into the line edit, since typing could not produce texts such as "abc".
        // Anything that is not a whole 32-bit number reads as 0: 2147483647 still fits, one more
        // gives 0 instead of wrapping. Reading does not clamp, so 600 stays 600.
        selector.lineEdit()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(selector.value(), c.value) << c.text;
    }
}

TEST_F(SpinEditTest, SettingAValueClampsAndReportsOnlyChangedText) {
    // The text is already "0", so nothing is reported. The following calls write "12", "500" and
    // "0", which makes three reports, each of them for a changed text.
    selector.setValue(0);
    EXPECT_EQ(changes.count(), 0);
    selector.setValue(12);
    EXPECT_EQ(changes.count(), 1);
    selector.setValue(600);
    EXPECT_EQ(selector.text(), QStringLiteral("500"));
    selector.setValue(-4);
    EXPECT_EQ(selector.text(), QStringLiteral("0"));
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(SpinEditTest, EveryKeystrokeThatChangesTheTextReports) {
    type(QStringLiteral("123"));
    EXPECT_EQ(selector.text(), QStringLiteral("123"));
    EXPECT_EQ(changes.count(), 3);  // "1", "12", "123"
}

TEST_F(SpinEditTest, RefusesAllButDigitsSignsAndTheDecimalSeparator) {
    // The separator comes from the selector's own locale, so the test does not depend on whether
    // that is a point or a comma. The filter looks at single characters, which is why a text that
    // is no number is accepted.
    type(QStringLiteral("1+-") + selector.locale().decimalPoint());
    const QString accepted = selector.text();
    EXPECT_EQ(accepted, QStringLiteral("1+-") + selector.locale().decimalPoint());
    const int before = changes.count();
    QTest::keyClicks(&selector, QStringLiteral("a Z,*"));
    QTest::keyClick(&selector, Qt::Key_Return);
    QTest::keyClick(&selector, Qt::Key_Enter);
    EXPECT_EQ(selector.text(), accepted);
    EXPECT_EQ(changes.count(), before);
}

TEST_F(SpinEditTest, TypedNumbersOutOfRangeAreClampedWhenFocusLeaves) {
    type(QStringLiteral("600"));
    EXPECT_EQ(selector.value(), 600);
    // The bounds are applied when the focus leaves, not during typing, so a number above 500 can
    // stand in the field for a while.
    selector.clearFocus();
    EXPECT_EQ(selector.text(), QStringLiteral("500"));

    selector.setFocus();
    type(QStringLiteral("-7"));
    selector.clearFocus();
    EXPECT_EQ(selector.text(), QStringLiteral("0"));

    selector.setFocus();
    // Already within the bounds, so leaving must not rewrite it as "7"; a rewrite would change the
    // text and report a change nobody made.
    type(QStringLiteral("007"));
    const int before = changes.count();
    selector.clearFocus();
    EXPECT_EQ(selector.text(), QStringLiteral("007"));
    EXPECT_EQ(changes.count(), before);
}

TEST_F(SpinEditTest, UpAndDownStepByOneWithinTheBounds) {
    QTest::keyClick(&selector, Qt::Key_Up);
    QTest::keyClick(&selector, Qt::Key_Up);
    EXPECT_EQ(selector.value(), 2);
    QTest::keyClick(&selector, Qt::Key_Down);
    EXPECT_EQ(selector.value(), 1);

    // The step is taken from the typed 600 and its result is then clamped: 600 - 1 = 599 becomes
    // 500. At the upper bound a further step up leaves the text alone and reports nothing.
    type(QStringLiteral("600"));
    QTest::keyClick(&selector, Qt::Key_Down);
    EXPECT_EQ(selector.value(), 500);
    const int before = changes.count();
    QTest::keyClick(&selector, Qt::Key_Up);
    EXPECT_EQ(selector.value(), 500);
    EXPECT_EQ(changes.count(), before);

    selector.setValue(0);
    QTest::keyClick(&selector, Qt::Key_Down);
    EXPECT_EQ(selector.text(), QStringLiteral("0"));
}

// The third value comes after the first repeat (400 ms) and one interval
// (100 ms); Qt's coarse timers may fire up to 5 % early.
TEST_F(SpinEditTest, HeldArrowRepeatsAfterADelay) {
    QStyleOptionSpinBox option;
    // Fills in the size and state from which the style computes the arrow's rectangle, so the
    // press hits the arrow whatever style is in use.
    selector.initStyleOption(&option);
    const QPoint up =
        selector.style()
            ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &selector)
            .center();
    QElapsedTimer held;
    QTest::mousePress(&selector, Qt::LeftButton, Qt::NoModifier, up);
    held.start();
    // The press itself steps at once from 0 to 1; only the second and third values come from the
    // repeat timer.
    EXPECT_EQ(selector.value(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return selector.value() >= 3; }, 3000));
    // The repeat delay and one interval make 500 ms, and 5 % less is 475.
    EXPECT_GE(held.elapsed(), 475);
    QTest::mouseRelease(&selector, Qt::LeftButton, Qt::NoModifier, up);
    const int released = selector.value();
    // Longer than two repeat intervals, so a timer still running after the release would have
    // moved the value.
    QTest::qWait(250);
    EXPECT_EQ(selector.value(), released);
}

// Steps are 1 whichever way they come; the keys and modifiers that step by
// 10 in other spin boxes step by 1 or not at all.
struct StepCase {
    const char* name;
    std::function<void(Selector&)> act;
    std::int32_t value;
};

class StepTest : public SpinEditTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, StepsByOneAtMost) {
    selector.setValue(45);
    const int before = changes.count();
    GetParam().act(selector);
    EXPECT_EQ(selector.value(), GetParam().value);
    // A step that moves the value reports exactly once, and a key that does nothing reports
    // nothing. Ten single steps in place of one would show up here as well as in the value.
    EXPECT_EQ(changes.count() - before, GetParam().value == 45 ? 0 : 1);
}

void turnWheel(Selector& selector, int notches, Qt::KeyboardModifiers modifiers) {
    const QPointF at(selector.width() / 2.0, selector.height() / 2.0);
    // Qt counts wheel turns in eighths of a degree, and 120 is one notch of a usual mouse. A
    // negative number of notches turns the wheel down.
    QWheelEvent wheel(at, selector.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the caller can read the new value right
    // away.
    QApplication::sendEvent(&selector, &wheel);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StepTest,
    ::testing::Values(
        StepCase{"up", [](Selector& s) { QTest::keyClick(&s, Qt::Key_Up); }, 46},
        StepCase{"ctrlUp",
                 [](Selector& s) { QTest::keyClick(&s, Qt::Key_Up, Qt::ControlModifier); }, 46},
        StepCase{"pageUp", [](Selector& s) { QTest::keyClick(&s, Qt::Key_PageUp); }, 45},
        StepCase{"pageDown", [](Selector& s) { QTest::keyClick(&s, Qt::Key_PageDown); }, 45},
        StepCase{"wheel", [](Selector& s) { turnWheel(s, 1, Qt::NoModifier); }, 46},
        StepCase{"ctrlWheel", [](Selector& s) { turnWheel(s, 1, Qt::ControlModifier); }, 46},
        StepCase{"ctrlWheelDown", [](Selector& s) { turnWheel(s, -1, Qt::ControlModifier); }, 44}),
    [](const auto& info) { return std::string(info.param.name); });

// An input method's commit goes through the same filter as typed characters;
// the full-width digits and signs a Japanese input method gives count as
// their ASCII ones, and no other character is read as a digit.
struct CommitCase {
    const char* commit;
    // The whole text expected after the commit, including the "4" typed before it: "－１" gives
    // "4-1", while "a5b" loses its letters and gives "45".
    const char* text;
};

TEST_F(SpinEditTest, InputMethodCommitsAreFilteredLikeTypedCharacters) {
    const CommitCase cases[] = {{"ab", "4"},     {"5", "45"},  {"a5b", "45"}, {"５", "45"},
                                {"－１", "4-1"}, {"＋", "4+"}, {"画像", "4"}, {"½", "4"},
                                {"①", "4"},      {"²", "4"},   {"ｆ", "4"}};
    for (const CommitCase& c : cases) {
        SCOPED_TRACE(c.commit);
        // Starts each case from the same text, with the cursor behind the 4, so whatever the
        // filter lets through is appended there.
        type(QStringLiteral("4"));
        // Opens a composition as a real input method does. The commit then ends it, and the
        // provisional "x" must not remain in the text.
        QInputMethodEvent preedit(QStringLiteral("x"), {});
        QApplication::sendEvent(&selector, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(c.commit));
        QApplication::sendEvent(&selector, &commit);
        EXPECT_EQ(selector.text(), QString::fromUtf8(c.text));
    }
}

TEST_F(SpinEditTest, MenuKeysNeverEditTheText) {
    selector.leaveKeysToMenu({QKeySequence(Qt::Key_Delete)});
    type(QStringLiteral("45"));
    // Puts the cursor before the 4. At the end of the text Del would have nothing to remove, and
    // the test would pass even if the key did edit.
    QTest::keyClick(&selector, Qt::Key_Home);
    QTest::keyClick(&selector, Qt::Key_Delete);
    // The keypad's key carries an extra modifier and so is not equal to the plain sequence
    // registered above, yet it has to be left to the menu too.
    QTest::keyClick(&selector, Qt::Key_Delete, Qt::KeypadModifier);
    EXPECT_EQ(selector.text(), QStringLiteral("45"));
}

}  // namespace
}  // namespace vork
