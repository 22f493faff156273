/*
 * Keeps a single progress line on a stream and lets whole messages through without mixing the two.
 * update draws the line and sets lineShown_; message and finish go through wipeLine, which erases
 * the line only if that flag is set. One mutex covers both the flag and the stream.
 */
#include "progress_display.h"

#include <cmath>
#include <ostream>

namespace vork {
namespace {

constexpr const char* kReturnAndWipe = "\r\x1b[K";

std::string timeLeftText(double seconds) {
    // Rounded up: 0.3 becomes 1 s, and 59.2 becomes 1 min 0 s.
    const auto whole = static_cast<std::uint64_t>(std::ceil(seconds));
    if (whole < 60) return std::to_string(whole) + " s left";
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s left";
}

// "1234 of 3000 pictures, 812/s, 2 s left"; the rate and time left only once
// they can be known.
std::string progressText(std::uint64_t done, std::uint64_t total, double seconds) {
    std::string text = std::to_string(done) + " of " + std::to_string(total) + " pictures";
    if (done == 0 || seconds <= 0) return text;
    // 100 of 300 pictures after 4 seconds give 25/s, and the other 200 then need 8 s.
    const double rate = static_cast<double>(done) / seconds;
    text += ", " + std::to_string(static_cast<std::uint64_t>(std::lround(rate))) + "/s";
    if (done < total) text += ", " + timeLeftText(static_cast<double>(total - done) / rate);
    return text;
}

}  // namespace

ProgressDisplay::ProgressDisplay(std::ostream& err, bool showProgress)
    : err_(err), showProgress_(showProgress) {}

void ProgressDisplay::message(const std::string& text) {
    const std::lock_guard lock(mutex_);
    wipeLine();
    err_ << text << '\n' << std::flush;
}

void ProgressDisplay::update(std::uint64_t done, std::uint64_t total, double seconds) {
    if (!showProgress_) return;
    const std::lock_guard lock(mutex_);
    err_ << '\r' << progressText(done, total, seconds) << "\x1b[K" << std::flush;
    lineShown_ = true;
}

void ProgressDisplay::finish() {
    const std::lock_guard lock(mutex_);
    wipeLine();
    err_ << std::flush;
}

// Callers hold mutex_ already; locking it again here would deadlock.
void ProgressDisplay::wipeLine() {
    if (lineShown_) err_ << kReturnAndWipe;
    lineShown_ = false;
}

}  // namespace vork
