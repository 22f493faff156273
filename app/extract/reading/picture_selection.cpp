/*
 * Turns the user's choice of pictures into a half-open range of record numbers to visit, and
 * gathers numbers into merged runs. selectPictures picks one of three helpers, each of which fills
 * in the range and the expected count, then adds whether empty records are reported. NumberRuns
 * stands apart from that: threads add to it under its mutex, and its map holds runs that neither
 * overlap nor touch.
 */
#include "app/extract/reading/picture_selection.h"

#include "archive/archive_reader.h"
#include "archive/missing_numbers.h"

#include <algorithm>

namespace vork {
namespace {

constexpr std::uint64_t kNumbersPossible = std::uint64_t{kHighestPictureNumber} + 1;

// Records the file holds whole, the table's end as far as numbers go.
std::uint64_t recordsInFile(const ByteSource& archive) {
    const auto tileCount = readTileCount(archive);
    if (!tileCount) return 0;
    const std::uint64_t table = imageTableOffset(*tileCount);
    // The comparison keeps the unsigned subtraction from wrapping when the file ends inside the
    // table. The division drops a last record that is cut short.
    const std::uint64_t records =
        archive.size() > table ? (archive.size() - table) / chr::kImageRecordSize : 0;
    return std::min(records, kNumbersPossible);
}

PictureSelection numbersAskedFor(const ByteSource& archive, const NumberRange& numbers) {
    PictureSelection selection;
    selection.first = numbers.first;
    // With 100 records, 90 ... 120 gives end 100, ten numbers to visit and 100 ... 120 past the
    // file. For 150 ... 160 the max lifts end to 150, so nothing is visited and the whole range is
    // past the file.
    selection.end =
        std::max(selection.first,
                 std::min<std::uint64_t>(std::uint64_t{numbers.last} + 1, recordsInFile(archive)));
    if (selection.end <= numbers.last) {
        selection.pastEndOfFile =
            NumberRange{static_cast<std::uint32_t>(selection.end), numbers.last};
    }
    selection.expected = selection.end - selection.first;
    return selection;
}

PictureSelection everyMarkedRecord(const ByteSource& archive, const StopRequest& stop) {
    PictureSelection selection;
    selection.end = recordsInFile(archive);
    // The range still covers unmarked records; only the expected count leaves them out.
    selection.expected = countMarkedRecords(archive, 0, selection.end, stop);
    return selection;
}

PictureSelection countedRun(const ByteSource& archive, const StopRequest& stop) {
    PictureSelection selection;
    selection.end = static_cast<std::uint64_t>(countMarkedRun(archive, stop));
    selection.expected = selection.end;
    return selection;
}

// Numbers win over allMarkedRecords, the same precedence as in selectPictures; the two must agree
// or the reporting rule would belong to another choice.
PictureChoice pictureChoice(bool allMarkedRecords, const std::optional<NumberRange>& numbers) {
    if (numbers) return PictureChoice::numberRange;
    return allMarkedRecords ? PictureChoice::allMarkedRecords : PictureChoice::countedRun;
}

}  // namespace

PictureSelection selectPictures(const ByteSource& archive, bool allMarkedRecords,
                                const std::optional<NumberRange>& numbers,
                                const StopRequest& stop) {
    PictureSelection selection = numbers            ? numbersAskedFor(archive, *numbers)
                                 : allMarkedRecords ? everyMarkedRecord(archive, stop)
                                                    : countedRun(archive, stop);
    selection.reportNumbersWithoutPicture =
        reportsNumbersWithoutPicture(pictureChoice(allMarkedRecords, numbers));
    return selection;
}

void NumberRuns::add(std::uint32_t first, std::uint32_t last) {
    const std::lock_guard lock(mutex_);
    // Widened so that a run ending at 0xFFFFFFFF has a neighbour after it.
    std::uint64_t mergedFirst = first;
    std::uint64_t mergedLast = last;
    // Only the run before the insertion point can reach first, since stored runs never touch.
    // Adding 4 ... 6 to 1 ... 3 and 7 ... 9 steps back to 1 ... 3, then the loop absorbs both and
    // 1 ... 9 is stored.
    auto run = lastByFirst_.upper_bound(first);
    if (run != lastByFirst_.begin() && std::uint64_t{std::prev(run)->second} + 1 >= first) {
        --run;
    }
    while (run != lastByFirst_.end() && run->first <= mergedLast + 1) {
        mergedFirst = std::min<std::uint64_t>(mergedFirst, run->first);
        mergedLast = std::max<std::uint64_t>(mergedLast, run->second);
        run = lastByFirst_.erase(run);
    }
    lastByFirst_.emplace(static_cast<std::uint32_t>(mergedFirst),
                         static_cast<std::uint32_t>(mergedLast));
}

std::vector<NumberRange> NumberRuns::runs() const {
    const std::lock_guard lock(mutex_);
    std::vector<NumberRange> result;
    for (const auto& [first, last] : lastByFirst_) result.push_back({first, last});
    return result;
}

std::uint64_t NumberRuns::count() const {
    std::uint64_t numbers = 0;
    // runs() takes the lock itself, so count must not hold it. The sum is 64-bit because a full
    // run has 2^32 numbers.
    for (const NumberRange& run : runs()) numbers += std::uint64_t{run.last} - run.first + 1;
    return numbers;
}

}  // namespace vork
