#pragma once
// The work of one export, shared by its worker threads: the queue of
// pictures, what was done so far, and the first error, which stops every
// worker. Each worker renders one picture at a time from a shared archive, so
// memory does not grow with the archives.

#include "byte_source.h"
#include "export/export_options.h"
#include "export/picture_output.h"
#include "export/progress_display.h"
#include "file_stream.h"
#include "reading/picture_selection.h"
#include "rendered_picture.h"

#include <atomic>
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

struct ExportCounts {
    std::uint64_t handled = 0;  // written, skipped or reported, for progress
    std::uint64_t written = 0;
    std::uint64_t skipped = 0;  // already there (--skip-existing)
    std::uint64_t bytes = 0;
};

class ExportJob {
public:
    // The pictures of archives, in their order; an archive that can no
    // longer be opened is named through display and skipped. stopSignal turns
    // non-zero when the user asks the export to stop.
    ExportJob(const std::vector<ArchivePlan>& archives, const ExportOptions& options,
              ProgressDisplay& display, const std::atomic<int>& stopSignal);

    // One worker's loop: takes pictures until none is left, an error occurred
    // or a stop signal came. A picture is either wholly in place or not
    // written at all. A picture whose record or tiles were in the archive
    // when the run was planned and are gone when read is not written but
    // added to the archive's lostNumbers. Never throws.
    void work();

    ExportCounts counts() const;
    // Whether an archive was skipped; read once the workers ended.
    bool skippedAnArchive() const { return queue_.skippedAnArchive(); }
    // The first error's message, naming the file; read once the workers ended.
    const std::optional<std::string>& error() const { return error_; }

private:
    // archive: the worker's own view of open's file; rendering: the buffers
    // it keeps from one picture to the next.
    // A batch without data: its numbers hold no picture.
    void passOver(const PictureBatch& batch);
    void visit(const ByteSource& archive, const OpenArchive& open, std::uint32_t number,
               RenderingBuffers& rendering);
    void writePicture(const ByteSource& archive, const OpenArchive& open, const ImageRecord& record,
                      std::uint32_t number, RenderingBuffers& rendering);
    bool shouldStop() const;
    void fail(const std::string& message);

    ArchiveQueue queue_;
    const ExportOptions& options_;
    const std::atomic<int>& stopSignal_;

    std::atomic<std::uint64_t> handled_{0};
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> skipped_{0};
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<bool> failed_{false};
    std::mutex errorMutex_;
    std::optional<std::string> error_;
};

}  // namespace vork
