#pragma once
// What an export tells the user on stderr while it runs: warnings, and on a
// terminal one progress line (pictures done of total, rate, time left),
// redrawn in place and wiped at the end. Safe to call from any thread.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>

namespace vork {

// How the progress line is drawn: not at all; redrawn and wiped with the
// terminal's erase-to-end-of-line escape; or, on a terminal that knows no
// escapes (TERM=dumb), with carriage returns and spaces alone.
enum class ProgressLine { None, Erased, Padded };

// The progress line stderr gets: none off a terminal, padded where term (the
// TERM variable, or null when unset) is "dumb", erased elsewhere.
ProgressLine progressLineFor(bool stderrIsTerminal, const char* term);

class ProgressDisplay {
public:
    // Without a progress line only messages are printed.
    ProgressDisplay(std::ostream& err, ProgressLine line);

    // Prints text and a newline, above the progress line if one is shown.
    void message(const std::string& text);

    void update(std::uint64_t done, std::uint64_t total, double seconds);

    // Wipes the progress line.
    void finish();

private:
    void wipeLine();

    std::ostream& err_;
    const ProgressLine line_;
    std::size_t shownLength_ = 0;  // of the line on screen, 0 when none
    std::mutex mutex_;
};

}  // namespace vork
