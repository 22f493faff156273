#include "viewer/browse_run.h"

#include <algorithm>

namespace vork {
namespace {

// How often a held run looks again whether the dialog has closed or the
// export has finished.
constexpr int kHoldPollMs = 10;

}  // namespace

BrowseRun::BrowseRun(BrowseWindow& window, QObject* parent) : QObject(parent), window_(window) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &BrowseRun::step);
}

void BrowseRun::start(Mode mode) {
    mode_ = mode;
    window_.setBrowsing(true);
    scheduleStep(0);
}

void BrowseRun::stop() {
    timer_.stop();
    window_.setBrowsing(false);
}

// The timer may fire inside a dialog's own event loop; readyForPicture()
// keeps the run from showing or saving anything behind the dialog.
void BrowseRun::step() {
    if (!window_.browsing()) return;
    if (!window_.readyForPicture()) {
        scheduleStep(kHoldPollMs);
        return;
    }
    const std::int32_t number = window_.selectorValue();
    if (number < 0 || number >= window_.imageCount()) {
        stop();
        return;
    }
    try {
        showNext(number);
    } catch (...) {
        stop();
        window_.reportError(std::current_exception());
        return;
    }
    if (window_.browsing()) scheduleStep(std::max(window_.interval(), 0));
}

void BrowseRun::showNext(std::int32_t number) {
    window_.showPicture(number);
    window_.setSelectorValue(number + 1);
    if (mode_ == Mode::Saving) window_.savePicture(number);
}

void BrowseRun::scheduleStep(int delayMs) { timer_.start(delayMs); }

}  // namespace vork
