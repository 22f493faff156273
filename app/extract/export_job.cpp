/*
 * Exports pictures batch by batch. Each call of work() takes batches from the queue until it gives
 * none, reads them through a view of its own and passes each number to visit(), which records it
 * as empty, skips it or hands it to writePicture(). Calls running in parallel share the queue, the
 * counters and one error slot. An exception in one of them sets failed_, which shouldStop() shows
 * to the others, so the whole job ends early.
 */
#include "export_job.h"

#include "read_ahead_source.h"
#include "rendered_picture.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace vork {
namespace {

bool fileExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link counts as existing. Any failure, be
    // it a missing name or a folder that may not be searched, counts as absent.
    return ::lstat(path.c_str(), &info) == 0;
}

// Where the tiles of the batch's pictures end in the file. The pictures of
// the next batch, whose tiles mostly follow, are another worker's.
std::uint64_t tilesEnd(const ByteSource& archive, const PictureBatch& batch) {
    std::uint64_t end = 0;
    for (std::uint64_t number = batch.first; number < batch.end; ++number) {
        const ImageRecord record =
            readImageRecord(archive, batch.archive->tileCount, static_cast<std::uint32_t>(number));
        if (!record.holdsPicture() || tileRangeOverflows(record)) continue;
        // The maximum lets the records come in any tile order. First tile 100 with 20 tiles gives
        // the offset of tile 120, just past tile 119; the sum is made in 64 bits.
        end = std::max(end, tileOffset(std::uint64_t{record.firstTile} + record.tileCount));
    }
    return end;
}

}  // namespace

ExportJob::ExportJob(ArchiveQueue& queue, const ExportOptions& options,
                     const std::atomic<int>& stopSignal)
    : queue_(queue), options_(options), stopSignal_(stopSignal) {}

void ExportJob::work() {
    try {
        // The view reads from the archive it was made for, kept open here.
        std::shared_ptr<const OpenArchive> viewedArchive;
        std::optional<ReadAheadSource> view;
        RenderingBuffers rendering;
        while (!shouldStop()) {
            const auto batch = queue_.next();
            if (!batch) return;
            if (batch->archive != viewedArchive) {
                // Replaces the old view while viewedArchive still holds the archive it reads from;
                // assigning viewedArchive first could release that archive under the old view.
                view.emplace(batch->archive->file);
                viewedArchive = batch->archive;
            }
            view->limitReadAhead(tilesEnd(*view, *batch));
            for (std::uint64_t number = batch->first; number < batch->end && !shouldStop();
                 ++number) {
                visit(*view, *batch->archive, static_cast<std::uint32_t>(number), rendering);
            }
        }
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

ExportCounts ExportJob::counts() const {
    return {handled_.load(), written_.load(), skipped_.load(), bytes_.load()};
}

void ExportJob::visit(const ByteSource& archive, const OpenArchive& open, std::uint32_t number,
                      RenderingBuffers& rendering) {
    if (!readImageRecord(archive, open.tileCount, number).holdsPicture()) {
        // Such a number then stays out of handled_ as well, so progress counts it only when it is
        // reported.
        if (!open.selection.reportNumbersWithoutPicture) return;
        open.numbersWithoutPicture->add(number);
        ++handled_;
        return;
    }
    if (options_.skipExisting && fileExists(open.output.pathFor(number))) {
        ++skipped_;
    } else {
        writePicture(archive, open, number, rendering);
    }
    ++handled_;
}

void ExportJob::writePicture(const ByteSource& archive, const OpenArchive& open,
                             std::uint32_t number, RenderingBuffers& rendering) {
    const auto stop = [this] { return shouldStop(); };
    open.output.render(rendering, archive, number, stop);
    // No marker: the file changed under its advisory lock since the record
    // was read. A stop request leaves the picture incomplete.
    if (!rendering.rendered.holdsPicture() || stop()) return;
    // Only a completed write is counted; an exception skips both counters and reaches work().
    if (open.output.write(number, rendering.file, stop)) {
        ++written_;
        bytes_ += rendering.file.size();
    }
}

bool ExportJob::shouldStop() const { return failed_ || stopSignal_ != 0; }

void ExportJob::fail(const std::string& message) {
    const std::lock_guard lock(errorMutex_);
    // Keeps the first message; workers that fail later do not replace it.
    if (!error_) error_ = message;
    failed_ = true;
}

}  // namespace vork
