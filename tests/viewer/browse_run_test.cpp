// The automatic run against a fake window: what it shows, saves and leaves
// behind, and how it yields to the window's events between pictures.

#include "viewer/browse_run.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vork {
namespace {

// The smallest window a BrowseRun can drive: the tests set the public fields as its state and read
// back the lists of what the run did. It draws nothing, so a picture counts as shown once its
// number is in shown.
class FakeWindow final : public BrowseWindow {
public:
    bool browsing() const override { return flag; }
    void setBrowsing(bool on) override { flag = on; }
    std::int32_t selectorValue() const override { return value; }
    void setSelectorValue(std::int32_t v) override { value = std::clamp(v, 0, 500); }
    std::int32_t imageCount() const override { return count; }
    std::int32_t interval() const override { return intervalMs; }
    bool readyForPicture() const override { return ready; }

    void showPicture(std::int32_t number) override {
        // Thrown before the number is recorded, so a failing picture is missing from shown.
        if (number == failingNumber) throw std::runtime_error("cannot export");
        shown.push_back(number);
        if (afterShow) afterShow(number);
    }
    void savePicture(std::int32_t number) override { saved.push_back(number); }
    void reportError(std::exception_ptr error) override {
        // Keeps the state at the moment of the report; a look at flag after the run could not tell
        // which came first.
        flagWhenReported = flag;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    }

    bool flag = false;
    std::int32_t value = 0;
    std::int32_t count = 5;
    std::int32_t intervalMs = 0;
    bool ready = true;
    std::int32_t failingNumber = -1;
    std::function<void(std::int32_t)> afterShow;

    std::vector<std::int32_t> shown;
    std::vector<std::int32_t> saved;
    std::vector<std::string> errors;
    // Starts as true so that a report that never comes fails the check for false.
    bool flagWhenReported = true;
};

// Lets the event loop run until the run has ended.
bool runEnds(const FakeWindow& window) {
    // Returns false if the run still goes on after 5 seconds.
    return QTest::qWaitFor([&] { return !window.flag; }, 5000);
}

TEST(BrowseRunTest, ViewOnlyRunShowsFromTheSelectorToTheEnd) {
    FakeWindow window;
    window.value = 3;
    BrowseRun run(window);
    run.start(BrowseRun::Mode::ViewOnly);
    // start sets the flag before it returns; the event loop has not run yet.
    EXPECT_TRUE(window.flag);
    ASSERT_TRUE(runEnds(window));
    EXPECT_EQ(window.shown, (std::vector<std::int32_t>{3, 4}));
    EXPECT_TRUE(window.saved.empty());
    // The selector ends one past the last picture: 3 and 4 were shown, so it stands at the count,
    // 5.
    EXPECT_EQ(window.value, 5);
}

TEST(BrowseRunTest, SavingRunSavesEachPictureUnderItsOwnNumber) {
    FakeWindow window;
    window.intervalMs = -1;
    BrowseRun run(window);
    run.start(BrowseRun::Mode::Saving);
    ASSERT_TRUE(runEnds(window));
    EXPECT_EQ(window.shown, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    // Comparing with shown catches a save under the selector's number if that has already moved
    // on, say 1 for picture 0.
    EXPECT_EQ(window.saved, window.shown);
}

TEST(BrowseRunTest, StartingAtTheEndShowsNothing) {
    FakeWindow window;
    window.value = 5;
    BrowseRun run(window);
    run.start(BrowseRun::Mode::Saving);
    ASSERT_TRUE(runEnds(window));
    EXPECT_TRUE(window.shown.empty());
    EXPECT_TRUE(window.saved.empty());
}

// A negative interval still lets queued events in between pictures: a Stop
// queued while picture 1 is shown ends the run before picture 2.
TEST(BrowseRunTest, StopQueuedDuringBackToBackRunTakesEffectBeforeTheNextPicture) {
    FakeWindow window;
    window.count = 500;
    window.intervalMs = -1;
    window.afterShow = [&](std::int32_t number) {
        // Queued instead of set directly, so it takes effect in time only if the run returns to
        // the event loop before picture 2.
        if (number == 1) QTimer::singleShot(0, [&] { window.flag = false; });
    };
    BrowseRun run(window);
    run.start(BrowseRun::Mode::ViewOnly);
    ASSERT_TRUE(runEnds(window));
    // Gives a step still queued the chance to show a picture, which the comparison would then
    // catch.
    QTest::qWait(20);
    EXPECT_EQ(window.shown, (std::vector<std::int32_t>{0, 1}));
}

TEST(BrowseRunTest, TypedNumberMovesTheRunAndOnePastTheEndEndsIt) {
    FakeWindow window;
    window.count = 10;
    window.afterShow = [&](std::int32_t number) {
        // The run follows the selector: 7 written after picture 1 makes the next ones 7, 8 and 9,
        // and 10 is the end.
        if (number == 1) QTimer::singleShot(0, [&] { window.value = 7; });
    };
    BrowseRun run(window);
    run.start(BrowseRun::Mode::ViewOnly);
    ASSERT_TRUE(runEnds(window));
    EXPECT_EQ(window.shown, (std::vector<std::int32_t>{0, 1, 7, 8, 9}));

    window.shown.clear();
    window.value = 0;
    // Here 10 equals the count, so the run ends after picture 0 and reports no error.
    window.afterShow = [&](std::int32_t) { QTimer::singleShot(0, [&] { window.value = 10; }); };
    run.start(BrowseRun::Mode::ViewOnly);
    ASSERT_TRUE(runEnds(window));
    EXPECT_EQ(window.shown, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(window.errors.empty());
}

TEST(BrowseRunTest, LongIntervalHoldsTheNextPicture) {
    FakeWindow window;
    // One hour, so a second picture within the test would mean the interval was ignored.
    window.intervalMs = 3'600'000;
    BrowseRun run(window);
    run.start(BrowseRun::Mode::ViewOnly);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.shown.empty(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(window.shown, (std::vector<std::int32_t>{0}));
    run.stop();
    EXPECT_FALSE(window.flag);
}

TEST(BrowseRunTest, HeldRunShowsNothingUntilTheWindowIsReady) {
    FakeWindow window;
    window.ready = false;
    BrowseRun run(window);
    run.start(BrowseRun::Mode::Saving);
    QTest::qWait(50);
    EXPECT_TRUE(window.shown.empty());
    EXPECT_TRUE(window.saved.empty());
    // A held run has not ended: the flag stays on, and the run goes ahead by itself once ready is
    // true.
    EXPECT_TRUE(window.flag);

    window.ready = true;
    ASSERT_TRUE(runEnds(window));
    EXPECT_EQ(window.saved, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
}

TEST(BrowseRunTest, ErrorInAStepEndsTheRunBeforeItIsReported) {
    FakeWindow window;
    window.failingNumber = 2;
    BrowseRun run(window);
    run.start(BrowseRun::Mode::Saving);
    ASSERT_TRUE(runEnds(window));
    QTest::qWait(20);
    EXPECT_EQ(window.shown, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(window.saved, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(window.errors, (std::vector<std::string>{"cannot export"}));
    EXPECT_FALSE(window.flagWhenReported);
    // The selector stays on the picture that failed.
    EXPECT_EQ(window.value, 2);
}

}  // namespace
}  // namespace vork
