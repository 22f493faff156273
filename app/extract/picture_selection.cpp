/*
 * Decides which picture numbers an export goes through and how many pictures to expect, and
 * collects numbers into runs. A selection is the half-open range from first to end, taken from the
 * numbers asked for, from all marked records, or from the marked run that countMarkedRun finds.
 * NumberRuns takes numbers in any order from several threads and keeps them merged under its
 * mutex.
 */
#include "picture_selection.h"

#include "archive_reader.h"

#include <algorithm>

namespace vork {
namespace {

// Widened before 1 is added, so the sum cannot wrap in 32 bits.
constexpr std::uint64_t kNumbersPossible = std::uint64_t{kHighestPictureNumber} + 1;

// Records the file holds whole, the table's end as far as numbers go.
std::uint64_t recordsInFile(const ByteSource& archive) {
    const auto tileCount = readTileCount(archive);
    if (!tileCount) return 0;
    const std::uint64_t table = imageTableOffset(*tileCount);
    // A record cut off by the end of the file is dropped by the division, and a file that ends
    // before the table gives 0 instead of a wrapped difference.
    const std::uint64_t records =
        archive.size() > table ? (archive.size() - table) / kImageRecordSize : 0;
    return std::min(records, kNumbersPossible);
}

std::uint64_t markedRecords(const ByteSource& archive, std::uint64_t end) {
    std::uint64_t marked = 0;
    forEachImageRecord(archive, [&](std::uint32_t number, const ImageRecord& record) {
        if (number >= end) return false;
        if (record.holdsPicture()) ++marked;
        return true;
    });
    return marked;
}

PictureSelection numbersAskedFor(const ByteSource& archive, const NumberRange& numbers) {
    PictureSelection selection;
    selection.first = numbers.first;
    // With 10 records, asking for 5 to 20 gives end 10, 5 expected and 10 to 20 reported as past
    // the end. Asking for 15 to 20 would put end before first, so it is raised to 15, which leaves
    // nothing expected and 15 to 20 past the end.
    selection.end =
        std::max(selection.first,
                 std::min<std::uint64_t>(std::uint64_t{numbers.last} + 1, recordsInFile(archive)));
    selection.reportNumbersWithoutPicture = true;
    if (selection.end <= numbers.last) {
        selection.pastEndOfFile =
            NumberRange{static_cast<std::uint32_t>(selection.end), numbers.last};
    }
    selection.expected = selection.end - selection.first;
    return selection;
}

}  // namespace

PictureSelection selectPictures(const ByteSource& archive, const ExportOptions& options) {
    if (options.numbers) return numbersAskedFor(archive, *options.numbers);
    PictureSelection selection;
    if (options.allMarkedRecords) {
        selection.end = recordsInFile(archive);
        selection.expected = markedRecords(archive, selection.end);
    } else {
        selection.end = static_cast<std::uint64_t>(countMarkedRun(archive));
        selection.expected = selection.end;
    }
    return selection;
}

// The map holds each run's first number and its last. Runs never overlap or touch, so only the run
// starting at or before number and the one after it can be affected.
void NumberRuns::add(std::uint32_t number) {
    const std::lock_guard lock(mutex_);
    auto next = lastByFirst_.upper_bound(number);
    if (next != lastByFirst_.begin()) {
        const auto previous = std::prev(next);
        // Already inside a run; adding a number twice changes nothing.
        if (previous->second >= number) return;
        if (previous->second + 1 == number) {
            previous->second = number;
            // The number may close the gap between two runs: with 1 to 3 and 5 to 7 held, adding 4
            // leaves the single run 1 to 7.
            if (next != lastByFirst_.end() && next->first == number + 1) {
                previous->second = next->second;
                lastByFirst_.erase(next);
            }
            return;
        }
    }
    if (next != lastByFirst_.end() && next->first == number + 1) {
        // A run's first number is its key and cannot be changed in place, so the run is removed
        // and entered again; its last number is copied before erase ends the life of the entry.
        const std::uint32_t last = next->second;
        lastByFirst_.erase(next);
        lastByFirst_.emplace(number, last);
        return;
    }
    lastByFirst_.emplace(number, number);
}

std::vector<NumberRange> NumberRuns::runs() const {
    const std::lock_guard lock(mutex_);
    std::vector<NumberRange> result;
    for (const auto& [first, last] : lastByFirst_) result.push_back({first, last});
    return result;
}

}  // namespace vork
