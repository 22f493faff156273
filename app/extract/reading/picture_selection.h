#pragma once
// Which record numbers an export visits, and which of those it found
// holding no picture. Numbers are handed out one by one from a range rather
// than listed, so even --numbers 0-2147483647 costs no memory, and the ones
// without a picture are kept as runs, so that millions of them make a few
// lines.

#include "archive/archive_reader.h"
#include "archive/picture_number_rules.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace vork {

struct PictureSelection {
    std::uint64_t first = 0;
    std::uint64_t end = 0;  // one past the last number visited
    // Whether a visited number whose record holds no picture is reported, as
    // the core's rule has it for the choice: only for --numbers.
    bool reportNumbersWithoutPicture = false;
    // Numbers asked for whose records lie past the end of the file: none of
    // them holds a picture, so they are reported as one range, not visited.
    std::optional<NumberRange> pastEndOfFile;
    // The pictures the visit meets (or numbers it reports), for the progress line.
    std::uint64_t expected = 0;
};

// The counted run 0 ... ImageCount - 1; with allMarkedRecords every marked
// record of the file up to 2147483647; with numbers exactly those. When stop
// asks for it the walk over the records ends early and the selection is cut short.
PictureSelection selectPictures(const ByteSource& archive, bool allMarkedRecords,
                                const std::optional<NumberRange>& numbers,
                                const StopRequest& stop = {});

// Numbers collected in any order and given back as runs of consecutive
// numbers. Safe to add to from several threads.
class NumberRuns {
public:
    // Adds first ... last, joined to the runs they touch or overlap.
    void add(std::uint32_t first, std::uint32_t last);
    void add(std::uint32_t number) { add(number, number); }

    // The runs in ascending order, each as long as it can be.
    std::vector<NumberRange> runs() const;
    // How many numbers the runs hold.
    std::uint64_t count() const;

private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, std::uint32_t> lastByFirst_;
};

}  // namespace vork
