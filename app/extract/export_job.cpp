#include "export_job.h"

#include "atomic_file.h"
#include "page_cached_source.h"
#include "picture_export.h"

#include <exception>

#include <sys/stat.h>

namespace vork {
namespace {

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

ExportJob::ExportJob(const ByteSource& archive, const ExportOptions& options,
                     const PictureSelection& selection, const std::atomic<int>& stopSignal)
    : archive_(archive),
      options_(options),
      selection_(selection),
      stopSignal_(stopSignal),
      output_(options),
      tileCount_(readTileCount(archive).value_or(0)),
      next_(selection.first) {}

void ExportJob::work() {
    try {
        const PageCachedSource archive(archive_);
        for (std::uint64_t number = next_++; number < selection_.end && !shouldStop();
             number = next_++) {
            visit(archive, static_cast<std::uint32_t>(number));
        }
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

ExportCounts ExportJob::counts() const {
    return {handled_.load(), written_.load(), skipped_.load(), bytes_.load()};
}

void ExportJob::visit(const ByteSource& archive, std::uint32_t number) {
    if (!readImageRecord(archive, tileCount_, number).holdsPicture()) {
        if (!selection_.reportNumbersWithoutPicture) return;
        numbersWithoutPicture_.add(number);
        ++handled_;
        return;
    }
    const std::string path = output_.pathFor(number);
    if (options_.skipExisting && fileExists(path)) {
        ++skipped_;
    } else {
        writePicture(archive, number, path);
    }
    ++handled_;
}

void ExportJob::writePicture(const ByteSource& archive, std::uint32_t number,
                             const std::string& path) {
    ColorTable palette{};  // as in a fresh process: nothing left from earlier pictures
    const auto stop = [this] { return shouldStop(); };
    RenderedPicture rendered = renderPicture(archive, number, palette, options_.background, stop);
    // No marker: the file changed under its advisory lock since the record
    // was read. A stop request leaves the picture incomplete.
    if (!rendered.bmp || stop()) return;
    const std::vector<std::uint8_t> bytes = output_.encode(rendered, palette);
    if (writeFileAtomically(path, bytes, stop)) {
        ++written_;
        bytes_ += bytes.size();
    }
}

bool ExportJob::shouldStop() const { return failed_ || stopSignal_ != 0; }

void ExportJob::fail(const std::string& message) {
    const std::lock_guard lock(errorMutex_);
    if (!error_) error_ = message;
    failed_ = true;
}

}  // namespace vork
