/*
 * Cuts the planned archives into batches of consecutive numbers that several workers draw under
 * one lock. next() moves to the following plan once the current selection is used up, then hands
 * out either a stretch without data in one piece or a short run over data. Each batch shares
 * ownership of its archive, so the file stays open until the queue and the last batch have let go
 * of it.
 */
#include "app/extract/export/archive_queue.h"

#include "app/extract/cli/program_message.h"
#include "archive/archive_reader.h"

#include <algorithm>
#include <exception>

namespace vork {

OpenArchive::OpenArchive(const ArchivePlan& plan, const ExportOptions& options)
    : path(plan.path),
      file(FileStream::openRead(plan.path)),
      tileCount(readTileCount(file).value_or(0)),
      selection(plan.selection),
      output(plan.path, options),
      sizeAtStart(plan.sizeAtStart),
      numbersWithoutPicture(plan.numbersWithoutPicture),
      lostNumbers(plan.lostNumbers) {}

ArchiveQueue::ArchiveQueue(const std::vector<ArchivePlan>& plans, const ExportOptions& options,
                           ProgressDisplay& display)
    : plans_(plans), options_(options), display_(display) {}

std::optional<PictureBatch> ArchiveQueue::next() {
    const std::lock_guard lock(mutex_);
    while (!current_ || nextNumber_ >= current_->selection.end) {
        if (!openNextArchive()) return std::nullopt;
    }
    const std::uint64_t first = nextNumber_;
    const std::uint64_t end = current_->selection.end;
    if (first >= dataEnd_) {
        const RecordStretch stretch = recordStretchAt(current_->file, current_->tileCount, first);
        if (stretch.withoutData) {
            nextNumber_ = std::min(stretch.end, end);
            return PictureBatch{current_, first, nextNumber_, true};
        }
        dataEnd_ = stretch.end;
    }
    // With first 40, end 100 and dataEnd_ 50 the batch is 40 to 49, and the next call looks up the
    // stretch at 50.
    nextNumber_ = std::min({first + kBatchSize, end, dataEnd_});
    return PictureBatch{current_, first, nextNumber_};
}

// Moves on to the next archive, skipping one that can no longer be opened;
// false after the last.
bool ArchiveQueue::openNextArchive() {
    current_.reset();
    if (nextPlan_ == plans_.size()) return false;
    const ArchivePlan& plan = plans_[nextPlan_++];
    try {
        current_ = std::make_shared<const OpenArchive>(plan, options_);
        nextNumber_ = plan.selection.first;
        // Forces a fresh stretch lookup, as the former archive's bound means nothing here.
        dataEnd_ = 0;
    } catch (const std::exception& error) {
        display_.message(programMessage(error.what()));
        skipped_ = true;
    }
    // True after a failed open too: the plan is used up and current_ is empty, so the loop in
    // next() tries the following one.
    return true;
}

}  // namespace vork
