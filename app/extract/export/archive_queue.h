#pragma once
// The archives of one export and the pictures they hand out: each archive's
// plan, opened in turn, and its numbers cut into batches for the workers.

#include "app/extract/export/export_options.h"
#include "app/extract/export/picture_output.h"
#include "app/extract/export/progress_display.h"
#include "app/extract/reading/picture_selection.h"
#include "archive/file_stream.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vork {

// An archive of the run, the numbers it visits, its size when the run
// planned them, whether it was named itself (not found in a folder), those
// of its numbers found to hold no picture when they are reported, and those
// whose record or tiles were in the file then and are gone when read.
struct ArchivePlan {
    std::string path;
    PictureSelection selection;
    std::uint64_t sizeAtStart = 0;
    bool named = false;
    std::shared_ptr<NumberRuns> numbersWithoutPicture = std::make_shared<NumberRuns>();
    std::shared_ptr<NumberRuns> lostNumbers = std::make_shared<NumberRuns>();
};

struct OpenArchive {
    OpenArchive(const ArchivePlan& plan, const ExportOptions& options);

    const std::string path;
    // Positional reads, not a mapping: a file that another program shrinks
    // under the advisory lock then reads short instead of faulting.
    const FileStream file;
    const std::uint32_t tileCount;
    const PictureSelection selection;
    const PictureOutput output;
    const std::uint64_t sizeAtStart;
    const std::shared_ptr<NumberRuns> numbersWithoutPicture;
    const std::shared_ptr<NumberRuns> lostNumbers;
};

// Numbers first .. end - 1 of an archive, visited by one worker: the tiles
// of pictures that follow each other mostly follow each other in the file,
// which the worker then reads in a few large pieces.
struct PictureBatch {
    std::shared_ptr<const OpenArchive> archive;
    std::uint64_t first;
    std::uint64_t end;
    // The records lie wholly inside a hole of the file: none of them holds a
    // picture, and there is nothing to read. Such a batch is as long as the
    // hole, however many numbers that makes.
    bool withoutData = false;
};

// The pictures of every archive of an export, handed to the workers in
// batches of consecutive numbers. Archives are opened in turn as their
// pictures come up and closed once the last worker is done with them, so the
// workers share the pictures of all archives while only a few files are open
// at once.
class ArchiveQueue {
public:
    ArchiveQueue(const std::vector<ArchivePlan>& plans, const ExportOptions& options,
                 ProgressDisplay& display);

    // The next numbers to visit, at most kBatchSize of one archive over data
    // or all those of a hole, in archive order; nothing once all are handed
    // out. An archive that cannot be opened is named through display and
    // skipped. Safe from several threads at once.
    std::optional<PictureBatch> next();

    // Small enough that the workers end at nearly the same time.
    static constexpr std::uint64_t kBatchSize = 32;

    // Whether an archive was skipped, once next() gave nothing.
    bool skippedAnArchive() const { return skipped_; }

private:
    bool openNextArchive();

    const std::vector<ArchivePlan>& plans_;
    const ExportOptions& options_;
    ProgressDisplay& display_;
    std::mutex mutex_;
    std::size_t nextPlan_ = 0;
    std::shared_ptr<const OpenArchive> current_;
    std::uint64_t nextNumber_ = 0;
    std::uint64_t dataEnd_ = 0;  // where the records over data known so far end
    bool skipped_ = false;
};

}  // namespace vork
