// The picture selector: how its text reads, when it reports a change, what
// it accepts, and how its arrows repeat.

#include "spin_edit.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace vork {
namespace {

// Makes two inherited members public: lineEdit lets a test set text without passing the key
// filter, and initStyleOption lets it work out where the up arrow is drawn.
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
        // Focus and key handling depend on an active window, so wait for it before setting the
        // focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&selector));
        selector.setFocus();
    }

    // Selects all first, so that the first character replaces the old text and the rest are added
    // after it.
    void type(const QString& text) {
        QTest::keyClick(&selector, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&selector, text);
    }

    // Must stand before changes: members are built in the order they are declared, and the spy
    // connects to a selector that already exists.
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
        // Setting the text directly lets in strings the keyboard would refuse, such as "abc".
        // Reading does not clamp, so "600" gives 600. Text that is no whole integer gives 0, and
        // so does 2147483648, one more than a 32-bit signed value holds.
        selector.lineEdit()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(selector.value(), c.value) << c.text;
    }
}

TEST_F(SpinEditTest, SettingAValueClampsAndReportsOnlyChangedText) {
    // The text is already "0", so nothing is reported. After that 12, 600 (clamped to "500") and
    // -4 (clamped to "0") each change the text once, which makes the three reports counted at the
    // end.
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
    // The filter looks at single characters, not at the whole text: "1+-" followed by the
    // separator gets in although it reads as no integer. The separator comes from the selector's
    // own locale.
    type(QStringLiteral("1+-") + selector.locale().decimalPoint());
    const QString accepted = selector.text();
    EXPECT_EQ(accepted, QStringLiteral("1+-") + selector.locale().decimalPoint());
    const int before = changes.count();
    QTest::keyClicks(&selector, QStringLiteral("a Z,*"));
    // Return and Enter must neither alter the text nor report a change.
    QTest::keyClick(&selector, Qt::Key_Return);
    QTest::keyClick(&selector, Qt::Key_Enter);
    EXPECT_EQ(selector.text(), accepted);
    EXPECT_EQ(changes.count(), before);
}

TEST_F(SpinEditTest, TypedNumbersOutOfRangeAreClampedWhenFocusLeaves) {
    type(QStringLiteral("600"));
    // While the selector has the focus, the number stays as typed; the bound of 500 is applied
    // only when the focus leaves.
    EXPECT_EQ(selector.value(), 600);
    selector.clearFocus();
    EXPECT_EQ(selector.text(), QStringLiteral("500"));

    selector.setFocus();
    type(QStringLiteral("-7"));
    selector.clearFocus();
    EXPECT_EQ(selector.text(), QStringLiteral("0"));

    selector.setFocus();
    // 007 lies within the bounds, so it is left as typed: it is not rewritten to "7", and leaving
    // reports nothing.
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

    type(QStringLiteral("600"));
    // A step from a typed 600 lands on the bound, 500, and not on 599. A further Up cannot move
    // the value, so it must not report either.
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
    // The style is asked for the up arrow's rectangle, so the press hits it whatever style is in
    // use.
    QStyleOptionSpinBox option;
    selector.initStyleOption(&option);
    const QPoint up =
        selector.style()
            ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &selector)
            .center();
    QElapsedTimer held;
    QTest::mousePress(&selector, Qt::LeftButton, Qt::NoModifier, up);
    held.start();
    // The press itself steps once, from 0 to 1, before any timer has fired.
    EXPECT_EQ(selector.value(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return selector.value() >= 3; }, 3000));
    // The third value is due after 400 + 100 = 500 ms; 5 % less is 475. Only the lower limit is
    // checked, since a busy machine may be late but must not be early.
    EXPECT_GE(held.elapsed(), 475);
    QTest::mouseRelease(&selector, Qt::LeftButton, Qt::NoModifier, up);
    const int released = selector.value();
    // 250 ms is longer than two repeat intervals, so a repeat that went on after the release would
    // change the value.
    QTest::qWait(250);
    EXPECT_EQ(selector.value(), released);
}

TEST_F(SpinEditTest, MenuKeysNeverEditTheText) {
    selector.leaveKeysToMenu({QKeySequence(Qt::Key_Delete)});
    type(QStringLiteral("45"));
    // With the cursor before the 4, a Del handled as editing would leave "5".
    QTest::keyClick(&selector, Qt::Key_Home);
    QTest::keyClick(&selector, Qt::Key_Delete);
    EXPECT_EQ(selector.text(), QStringLiteral("45"));
}

}  // namespace
}  // namespace vork
