/*
 * Prints messages and a progress line to one stream, so that neither garbles the other.
 * shownLength_ links the calls: update records how much text is on screen, and message and finish
 * wipe that much before going on. One mutex guards the stream and that length. After a message the
 * progress line stays away until the next update.
 */
#include "app/extract/export/progress_display.h"

#include "archive/counted_noun.h"

#include <cmath>
#include <cstring>
#include <ostream>

namespace vork {
namespace {

constexpr const char* kEraseToEndOfLine = "\x1b[K";

std::string timeLeftText(double seconds) {
    // Rounded up, so 0.2 shows as "1 s left"; 125.3 becomes 126 and shows as "2 min 6 s left".
    const auto whole = static_cast<std::uint64_t>(std::ceil(seconds));
    if (whole < 60) return std::to_string(whole) + " s left";
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s left";
}

// "1234 of 3000 pictures, 812/s, 2 s left"; the rate and time left only once
// they can be known.
std::string progressText(std::uint64_t done, std::uint64_t total, double seconds) {
    std::string text = std::to_string(done) + " of " + countedNoun(total, "picture", "pictures");
    // A done of 0 would make the rate 0, and the time left is divided by it.
    if (done == 0 || seconds <= 0) return text;
    const double rate = static_cast<double>(done) / seconds;
    text += ", " + std::to_string(static_cast<std::uint64_t>(std::lround(rate))) + "/s";
    // 300 of 900 after 2 s is 150/s, and the remaining 600 then take 4 s. The guard also keeps the
    // unsigned subtraction from wrapping.
    if (done < total) text += ", " + timeLeftText(static_cast<double>(total - done) / rate);
    return text;
}

}  // namespace

ProgressLine progressLineFor(bool stderrIsTerminal, const char* term) {
    if (!stderrIsTerminal) return ProgressLine::None;
    return term != nullptr && std::strcmp(term, "dumb") == 0 ? ProgressLine::Padded
                                                             : ProgressLine::Erased;
}

ProgressDisplay::ProgressDisplay(std::ostream& err, ProgressLine line) : err_(err), line_(line) {}

void ProgressDisplay::message(const std::string& text) {
    const std::lock_guard lock(mutex_);
    wipeLine();
    err_ << text << '\n' << std::flush;
}

void ProgressDisplay::update(std::uint64_t done, std::uint64_t total, double seconds) {
    // Needs no lock, as line_ is const. shownLength_ then stays 0, which makes wipeLine do
    // nothing.
    if (line_ == ProgressLine::None) return;
    const std::lock_guard lock(mutex_);
    const std::string text = progressText(done, total, seconds);
    err_ << '\r' << text;
    if (line_ == ProgressLine::Erased) {
        err_ << kEraseToEndOfLine;
    } else if (text.size() < shownLength_) {
        // Spaces over what the longer line before left, then back to the end
        // of the text.
        err_ << std::string(shownLength_ - text.size(), ' ') << '\r' << text;
    }
    err_ << std::flush;
    shownLength_ = text.size();
}

void ProgressDisplay::finish() {
    const std::lock_guard lock(mutex_);
    wipeLine();
    err_ << std::flush;
}

// The caller must hold mutex_; locking it again here would deadlock, since it is not recursive.
void ProgressDisplay::wipeLine() {
    if (shownLength_ == 0) return;
    err_ << '\r';
    if (line_ == ProgressLine::Erased) {
        err_ << kEraseToEndOfLine;
    } else {
        err_ << std::string(shownLength_, ' ') << '\r';
    }
    shownLength_ = 0;
}

}  // namespace vork
