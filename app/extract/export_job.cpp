#include "export_job.h"

#include "atomic_file.h"
#include "page_cached_source.h"
#include "rendered_picture.h"

#include <exception>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace vork {
namespace {

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

ExportJob::ExportJob(ArchiveQueue& queue, const ExportOptions& options,
                     const std::atomic<int>& stopSignal)
    : queue_(queue), options_(options), stopSignal_(stopSignal) {}

void ExportJob::work() {
    try {
        // The cache reads from the archive it was made for, kept open here.
        std::shared_ptr<const OpenArchive> cachedArchive;
        std::optional<PageCachedSource> cache;
        WorkerBuffers buffers;
        while (!shouldStop()) {
            const auto task = queue_.next();
            if (!task) return;
            if (task->archive != cachedArchive) {
                cache.emplace(task->archive->file);
                cachedArchive = task->archive;
            }
            visit(*cache, *task, buffers);
        }
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

ExportCounts ExportJob::counts() const {
    return {handled_.load(), written_.load(), skipped_.load(), bytes_.load()};
}

void ExportJob::visit(const ByteSource& archive, const PictureTask& task,
                      WorkerBuffers& buffers) {
    const OpenArchive& open = *task.archive;
    if (!readImageRecord(archive, open.tileCount, task.number).holdsPicture()) {
        if (!open.selection.reportNumbersWithoutPicture) return;
        open.numbersWithoutPicture->add(task.number);
        ++handled_;
        return;
    }
    const std::string path = open.output.pathFor(task.number);
    if (options_.skipExisting && fileExists(path)) {
        ++skipped_;
    } else {
        writePicture(archive, task, path, buffers);
    }
    ++handled_;
}

void ExportJob::writePicture(const ByteSource& archive, const PictureTask& task,
                             const std::string& path, WorkerBuffers& buffers) {
    const auto stop = [this] { return shouldStop(); };
    RenderedPicture& rendered = buffers.rendered;
    rendered.palette = {};  // as in a fresh process: nothing left from earlier pictures
    renderPictureInto(rendered, archive, task.number, options_.background, stop);
    // No marker: the file changed under its advisory lock since the record
    // was read. A stop request leaves the picture incomplete.
    if (!rendered.holdsPicture() || stop()) return;
    task.archive->output.encode(rendered, buffers.file);
    if (writeFileAtomically(path, buffers.file, stop)) {
        ++written_;
        bytes_ += buffers.file.size();
    }
}

bool ExportJob::shouldStop() const { return failed_ || stopSignal_ != 0; }

void ExportJob::fail(const std::string& message) {
    const std::lock_guard lock(errorMutex_);
    if (!error_) error_ = message;
    failed_ = true;
}

}  // namespace vork
