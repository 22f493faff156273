#pragma once
// The work of one export, shared by its worker threads: the pictures the
// archive queue hands out, what was done so far, and the first error, which
// stops every worker. Each worker renders one picture at a time from a shared
// archive, so memory does not grow with the archives.

#include "app/extract/export/archive_queue.h"
#include "app/extract/export/export_options.h"
#include "app/extract/export/progress_display.h"
#include "archive/byte_source.h"
#include "archive/rendered_picture.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vork {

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
