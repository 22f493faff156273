#pragma once
// What an export tells the user on stderr while it runs: warnings, and on a
// terminal one progress line (pictures done of total, rate, time left),
// redrawn in place and wiped at the end. Safe to call from any thread.

#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>

namespace vork {

class ProgressDisplay {
public:
    // Without showProgress only messages are printed.
    ProgressDisplay(std::ostream& err, bool showProgress);

    // Prints text and a newline, above the progress line if one is shown.
    void message(const std::string& text);

    void update(std::uint64_t done, std::uint64_t total, double seconds);

    // Wipes the progress line.
    void finish();

private:
    void wipeLine();

    std::ostream& err_;
    const bool showProgress_;
    bool lineShown_ = false;
    std::mutex mutex_;
};

}  // namespace vork
