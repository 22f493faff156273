// The automatic run on the real window: where it starts and ends, what it
// saves, and how Stop, drops, typing, closing, dialogs and errors meet it.

#include "tests/viewer/command_fixture.h"
#include "tests/viewer/dialog_answer.h"

#include "archive/export_image.h"
#include "archive/texts.h"
#include "viewer/picture_view.h"
#include "viewer/spin_edit.h"

#include <QAction>
#include <QColorDialog>
#include <QInputDialog>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <functional>
#include <map>

namespace vork::testing {
namespace {

using Names = std::vector<std::string>;

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
public:
    EventCounter(QWidget* widget, QEvent::Type type, int& count)
        : widget_(widget), type_(type), count_(count) {
        widget_->installEventFilter(this);
    }
    // The widget must outlive the counter, whose destructor still uses it.
    ~EventCounter() override { widget_->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++count_;
        return false;
    }

private:
    QWidget* widget_;
    QEvent::Type type_;
    int& count_;
};

class BrowsingTest : public CommandTest {
public:
    // Starts a run over an archive long enough to be under way while the
    // test acts, pictures back to back, and waits until it has passed 2.
    void startLongRun(QAction* TForm1::*item) {
        start(writeArchive("long.chr", picturesArchive(400)));
        activate();
        // A negative interval leaves no pause between pictures, yet the run still yields to
        // events, so the wait below can see it move.
        BrowseInterval = -1;
        (form.get()->*item)->trigger();
        // Pictures 0 to 2 are past by then, which leaves most of the 400 for the test to
        // interrupt.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->SpinEdit1->value() > 2; }, 20000));
    }

    // N6 starts a run that only shows, N8 one that saves; both items must be back before the menu
    // counts as restored.
    bool startItemsEnabled() const { return form->N6->isEnabled() && form->N8->isEnabled(); }
};

TEST_F(BrowsingTest, RunFromThreeOfFiveEndsAtFiveWithTheStartItemsBack) {
    start(writeArchive("five.chr", picturesArchive(5)));
    form->SpinEdit1->setValue(3);
    form->N6->trigger();
    EXPECT_TRUE(Browsing);
    EXPECT_FALSE(form->N6->isEnabled());
    EXPECT_FALSE(form->N8->isEnabled());

    ASSERT_TRUE(runEnds());
    EXPECT_EQ(form->SpinEdit1->value(), 5);
    EXPECT_TRUE(startItemsEnabled());
    const auto lastShown = form->Image1->loadedFile();
    // The selector stands at 5 but the last picture was 4; with 4 selected the view must hold the
    // same file.
    form->SpinEdit1->setValue(4);
    EXPECT_EQ(form->Image1->loadedFile(), lastShown);
    EXPECT_TRUE(savedFiles().empty());
    EXPECT_TRUE(boxes.seen.empty());
}

// Every picture sets the busy caption and puts the title back; the window
// system is told only what it shows between two frames, which is the title.
TEST_F(BrowsingTest, RunAtIntervalZeroLeavesTheWindowTitleAlone) {
    start(writeArchive("long.chr", picturesArchive(200)));
    int titleChanges = 0;
    // Installed after start, so title events from opening the archive are not counted.
    EventCounter counter(form.get(), QEvent::WindowTitleChange, titleChanges);
    form->N6->trigger();
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(form->SpinEdit1->value(), 200);
    EXPECT_EQ(titleChanges, 0);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(kWindowTitle));
}

TEST_F(BrowsingTest, SavingRunLeavesTheFilesTheExporterWrites) {
    std::filesystem::create_directories(scratch.path("viewer"));
    std::filesystem::create_directories(scratch.path("exporter"));
    const std::string viewed = scratch.path("viewer/demo.chr");
    const std::string exported = scratch.path("exporter/demo.chr");
    std::filesystem::copy_file(VORK_DEMO_ARCHIVE, viewed);
    std::filesystem::copy_file(VORK_DEMO_ARCHIVE, exported);
    ASSERT_EQ(QProcess::execute(VORK_EXTRACT, {"export", QString::fromStdString(exported)}), 0);

    start(viewed);
    BrowseInterval = -1;
    form->N8->trigger();
    ASSERT_TRUE(runEnds());

    const auto files = [](const std::string& directory) {
        std::map<std::string, std::vector<std::uint8_t>> bmps;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            if (entry.path().extension() != ".chr") {
                // Keyed by name, so the maps are equal only if names and bytes both agree.
                bmps[entry.path().filename().string()] = readBytes(entry.path().string());
            }
        }
        return bmps;
    };
    const auto byViewer = files(scratch.path("viewer"));
    // Without this count two folders with no pictures would pass as equal.
    EXPECT_EQ(byViewer.size(), static_cast<std::size_t>(ImageCount));
    EXPECT_EQ(byViewer, files(scratch.path("exporter")));
}

TEST_F(BrowsingTest, CtrlSAfterAStoppedRunSavesUnderTheNextNumber) {
    start(writeArchive("five.chr", picturesArchive(5)));
    activate();
    // One hour holds the run after picture 0, with the selector already at 1.
    BrowseInterval = 3'600'000;
    form->N6->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->SpinEdit1->value() == 1; }, 20000));
    pressDel();
    EXPECT_FALSE(Browsing);
    EXPECT_TRUE(startItemsEnabled());

    pressCtrlS();
    // The name comes from the selector, 1, while the picture in view is 0.
    ASSERT_EQ(savedFiles(), Names{"five_0001.bmp"});
    const std::vector<std::uint8_t> saved = readBytes(scratch.path("five_0001.bmp"));
    // With 0 selected the view holds the file of picture 0, which the saved bytes must equal
    // despite the name.
    form->SpinEdit1->setValue(0);
    EXPECT_EQ(saved, *form->Image1->loadedFile());
}

// interrupt ends the run in one way; check looks at what is particular to that way, and is empty
// where nothing more is expected.
struct InterruptCase {
    const char* name;
    std::function<void(BrowsingTest&)> interrupt;
    std::function<void(BrowsingTest&)> check;
};

class InterruptTest : public BrowsingTest, public ::testing::WithParamInterface<InterruptCase> {};

// After the interruption the run shows nothing more, however long the
// window goes on handling events.
TEST_P(InterruptTest, EndsTheRunAtOnce) {
    startLongRun(&TForm1::N6);
    GetParam().interrupt(*this);
    EXPECT_FALSE(Browsing);
    EXPECT_TRUE(startItemsEnabled());
    // Taken after the interruption, since a dropped archive moves the selector and changes the
    // view itself.
    const std::int32_t number = form->SpinEdit1->value();
    const auto shown = form->Image1->loadedFile();
    QTest::qWait(100);
    EXPECT_EQ(form->SpinEdit1->value(), number);
    EXPECT_EQ(form->Image1->loadedFile(), shown);
    GetParam().check(*this);
    EXPECT_TRUE(boxes.seen.empty());
}

// Each entry is one way to stop a run; its name becomes part of the test name, where only letters,
// digits and underscores are valid.
INSTANTIATE_TEST_SUITE_P(
    Ways, InterruptTest,
    ::testing::Values(
        InterruptCase{"stopKey", [](BrowsingTest& t) { t.pressDel(); }, [](BrowsingTest&) {}},
        InterruptCase{"stopItem", [](BrowsingTest& t) { t.form->N7->trigger(); },
                      [](BrowsingTest&) {}},
        InterruptCase{
            "dropAnotherArchive",
            [](BrowsingTest& t) { t.drop({t.writeArchive("other.chr", picturesArchive(3))}); },
            [](BrowsingTest& t) {
                // The other archive is open at picture 0, shown from the temporary BMP, though the
                // run was already past picture 2 in the first one.
                EXPECT_EQ(ArchivePath, t.scratch.path("other.chr"));
                EXPECT_EQ(t.form->SpinEdit1->value(), 0);
                EXPECT_EQ(*t.form->Image1->loadedFile(), readBytes(t.form->TempBmpPath()));
            }},
        InterruptCase{"closeTheWindow", [](BrowsingTest& t) { EXPECT_TRUE(t.form->close()); },
                      [](BrowsingTest& t) { EXPECT_FALSE(t.form->isVisible()); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct TypedCase {
    const char* name;
    const char* typed;
    Names saved;
};

class TypedNumberTest : public BrowsingTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedNumberTest, MovesTheRunOrEndsItWithoutAMessage) {
    start(writeArchive("eight.chr", picturesArchive(8)));
    activate();
    // 200 ms is the time for typing between picture 0 and the next step.
    BrowseInterval = 200;
    form->N8->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->SpinEdit1->value() == 1; }, 20000));
    typeIntoSelector(GetParam().typed);
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(savedFiles(), GetParam().saved);
    EXPECT_TRUE(startItemsEnabled());
    EXPECT_TRUE(boxes.seen.empty());
}

// 5 skips pictures 1 to 4, then the run saves 5, 6 and 7 of the eight. 8 equals the count and 20
// lies beyond it: both end the run with only picture 0 saved.
INSTANTIATE_TEST_SUITE_P(Numbers, TypedNumberTest,
                         ::testing::Values(TypedCase{"insideTheArchive",
                                                     "5",
                                                     {"eight_0000.bmp", "eight_0005.bmp",
                                                      "eight_0006.bmp", "eight_0007.bmp"}},
                                           TypedCase{"atTheEnd", "8", {"eight_0000.bmp"}},
                                           TypedCase{"pastTheEnd", "20", {"eight_0000.bmp"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// While a dialog is open the run shows and saves nothing; once it is closed
// the run goes on.
const char* const kDialogNames[] = {"saveAs", "colour", "interval"};

// The parameter is a pointer to the TForm1 member that holds the menu item opening the dialog.
class DialogHoldTest : public BrowsingTest,
                       public ::testing::WithParamInterface<QAction * TForm1::*> {};

TEST_P(DialogHoldTest, DialogHoldsTheRunUntilItCloses) {
    startLongRun(&TForm1::N8);
    // The start values differ in pairs, -1 from -2 and 0 from 1, so the comparisons fail if the
    // callbacks below never run.
    std::int32_t whenOpened = -1;
    std::int32_t beforeClosing = -2;
    std::size_t savedWhenOpened = 0;
    std::size_t savedBeforeClosing = 1;
    AnswerDialog<QDialog> answer([&](QDialog& dialog) {
        whenOpened = form->SpinEdit1->value();
        savedWhenOpened = savedFiles().size();
        // The dialog stays open for 100 ms, in which a run that was not held would go on; dialog
        // as context drops the call if the dialog is destroyed first.
        QTimer::singleShot(100, &dialog, [&] {
            beforeClosing = form->SpinEdit1->value();
            savedBeforeClosing = savedFiles().size();
            dialog.reject();
        });
    });
    (form.get()->*GetParam())->trigger();
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(beforeClosing, whenOpened);
    EXPECT_EQ(savedBeforeClosing, savedWhenOpened);
    EXPECT_TRUE(Browsing);
    // Closing must not end the run: the selector has to pass the number it was held at.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->SpinEdit1->value() > beforeClosing; }, 20000));
    // The saving run is stopped here so that it does not go on into the teardown.
    pressDel();
}

// The order must follow kDialogNames, since the test name is picked by index: N4 has index 1,
// colour.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogHoldTest,
                         ::testing::Values(&TForm1::SaveAs1, &TForm1::N4, &TForm1::N11),
                         [](const auto& info) { return std::string(kDialogNames[info.index]); });

TEST_F(BrowsingTest, ErrorInAStepEndsTheRunAndReachesTheErrorBox) {
    start(writeArchive("five.chr", picturesArchive(5)));
    // A directory under the name of picture 2's file makes that save fail, while 0 and 1 succeed.
    std::filesystem::create_directory(scratch.path("five_0002.bmp"));
    BrowseInterval = -1;
    form->N8->trigger();
    ASSERT_TRUE(runEnds());
    QTest::qWait(50);
    EXPECT_TRUE(startItemsEnabled());
    // The selector has already moved on from 2 when the save fails.
    EXPECT_EQ(form->SpinEdit1->value(), 3);
    // five_0002.bmp is the directory made above, not a saved picture.
    EXPECT_EQ(savedFiles(), (Names{"five_0000.bmp", "five_0001.bmp", "five_0002.bmp"}));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].text.toStdString(),
              '"' + scratch.path("five_0002.bmp") + "\" を作成できません：ディレクトリです");
}

// boxesOfTheStart lists the messages expected from starting the run alone, not from opening the
// window or the drop.
struct StartCase {
    const char* name;
    const char* firstArgument;
    QStringList boxesOfTheStart;
};

class StartCheckTest : public BrowsingTest, public ::testing::WithParamInterface<StartCase> {};

// The selector stands at the picture count: the range check refuses it, or
// in hidden mode passes it to a run that ends at once.
TEST_P(StartCheckTest, SelectorAtTheCountShowsNothing) {
    start(GetParam().firstArgument);
    drop({writeArchive("five.chr", picturesArchive(5))});
    // The pictures are 0 to 4, so 5 is the first number outside.
    form->SpinEdit1->setValue(5);
    // Earlier boxes are counted so that mid below compares only those that follow.
    const std::size_t before = boxes.seen.size();
    const auto shown = form->Image1->loadedFile();

    form->N6->trigger();
    // Where the check refuses the start, no run is under way and this returns at once.
    EXPECT_TRUE(runEnds());
    QTest::qWait(20);
    EXPECT_EQ(boxes.texts().mid(static_cast<qsizetype>(before)), GetParam().boxesOfTheStart);
    EXPECT_EQ(form->Image1->loadedFile(), shown);
    EXPECT_EQ(form->SpinEdit1->value(), 5);
    EXPECT_TRUE(startItemsEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StartCheckTest,
    ::testing::Values(StartCase{"normal", "", {QStringLiteral("画像は無いにぇ！！")}},
                      StartCase{"hidden", "tuvi", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowsingTest, SelectorStandsStillAt500AndTheRunGoesOn) {
    // 600 pictures are more than the selector can count: its top is 500, so the run does not reach
    // the end by itself and pressDel has to stop it.
    start(writeArchive("long.chr", picturesArchive(600)));
    activate();
    form->SpinEdit1->setValue(499);
    BrowseInterval = -1;
    form->N6->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->SpinEdit1->value() == 500; }, 20000));
    QTest::qWait(50);
    EXPECT_TRUE(Browsing);
    EXPECT_EQ(form->SpinEdit1->value(), 500);
    pressDel();
    EXPECT_FALSE(Browsing);
}

// With confirm false the dialog is rejected after the text is filled in; interval is the value
// BrowseInterval must hold afterwards.
struct IntervalCase {
    const char* name;
    const char* typed;
    bool confirm;
    std::int32_t interval;
    const char* error;  // the error box's text, or nullptr for none
};

class IntervalDialogTest : public CommandTest,
                           public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalDialogTest, ReadsTheTypedInterval) {
    const IntervalCase& c = GetParam();
    start();
    // No case types -5, so it shows both that the dialog opens with the current value and that a
    // refused text leaves it unchanged.
    BrowseInterval = -5;
    QString title;
    QString prompt;
    QString filledIn;
    AnswerDialog<QInputDialog> answer([&](QInputDialog& dialog) {
        title = dialog.windowTitle();
        prompt = dialog.labelText();
        filledIn = dialog.textValue();
        dialog.setTextValue(QString::fromUtf8(c.typed));
        c.confirm ? dialog.accept() : dialog.reject();
    });
    form->N11->trigger();
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(title, QStringLiteral("間隔設定"));
    EXPECT_EQ(prompt, QStringLiteral("間隔をミリ秒単位で指定してください。"));
    EXPECT_EQ(filledIn, QStringLiteral("-5"));
    EXPECT_EQ(BrowseInterval, c.interval);
    if (c.error == nullptr) {
        EXPECT_TRUE(boxes.seen.empty());
        return;
    }
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].text, QString::fromUtf8(c.error));
}

// 250 is taken as it stands. $ marks hexadecimal, a leading blank is allowed, and FFFFFFFF wraps
// to -1 in 32 bits. 12ms and the empty text raise the error box and keep -5; cancelling keeps -5
// without one.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntervalDialogTest,
    ::testing::Values(IntervalCase{"decimal", "250", true, 250, nullptr},
                      IntervalCase{"hexadecimal", " $FFFFFFFF", true, -1, nullptr},
                      IntervalCase{"trailingText", "12ms", true, -5,
                                   "\"12ms\" は整数ではありません"},
                      IntervalCase{"empty", "", true, -5, "\"\" は整数ではありません"},
                      IntervalCase{"cancelled", "250", false, -5, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vork::testing
