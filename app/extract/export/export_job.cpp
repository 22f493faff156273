#include "app/extract/export/export_job.h"

#include "app/extract/export/complete_picture.h"
#include "app/extract/export/read_ahead_source.h"
#include "archive/archive_reader.h"
#include "archive/rendered_picture.h"
#include "codecs/picture_formats.h"
#include "codecs/png/png_encoder.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>

namespace vork {
namespace {

// Whether the file still holds its bytes up to end, asked of the file itself
// rather than of a worker's cached view.
bool fileStillHolds(const FileStream& file, std::uint64_t end) {
    std::array<std::uint8_t, 1> last{};
    return end == 0 || file.readAt(end - 1, last) == 1;
}

// Record number was in the file when the run planned it and is gone now.
bool recordGone(const OpenArchive& open, std::uint32_t number) {
    const std::uint64_t end = imageRecordOffset(open.tileCount, number) + chr::kImageRecordSize;
    return end <= open.sizeAtStart && !fileStillHolds(open.file, end);
}

// Tiles of record that were in the file when the run planned it are gone now.
bool tilesGone(const OpenArchive& open, const ImageRecord& record) {
    if (tileRangeOverflows(record)) return false;
    const std::uint64_t end =
        std::min(tileOffset(std::uint64_t{record.firstTile} + record.tileCount), open.sizeAtStart);
    return !fileStillHolds(open.file, end);
}

// Where the tiles of the batch's pictures end in the file. The pictures of
// the next batch, whose tiles mostly follow, are another worker's.
std::uint64_t tilesEnd(const ByteSource& archive, const PictureBatch& batch) {
    std::uint64_t end = 0;
    for (std::uint64_t number = batch.first; number < batch.end; ++number) {
        const ImageRecord record =
            readImageRecord(archive, batch.archive->tileCount, static_cast<std::uint32_t>(number));
        if (!record.holdsPicture() || tileRangeOverflows(record)) continue;
        end = std::max(end, tileOffset(std::uint64_t{record.firstTile} + record.tileCount));
    }
    return end;
}

// Renders the picture of record, which holds one and was read from archive,
// into rendering.file in options' format, background and transparency.
void renderPictureFile(RenderingBuffers& rendering, const ByteSource& archive,
                       const ImageRecord& record, const ExportOptions& options,
                       const StopRequest& stop) {
    rendering.rendered.record = record;
    // As in a fresh process: nothing left from earlier pictures.
    rendering.rendered.palette = readShownPalette(archive, options.background);
    pictureFormatRow(options.format)
        .renderRecordFile(rendering, archive, {options.background, options.transparent}, stop,
                          compressPictureData);
}

}  // namespace

ExportJob::ExportJob(const std::vector<ArchivePlan>& archives, const ExportOptions& options,
                     ProgressDisplay& display, const std::atomic<int>& stopSignal)
    : queue_(archives, options, display), options_(options), stopSignal_(stopSignal) {}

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
                view.emplace(batch->archive->file);
                viewedArchive = batch->archive;
            }
            if (batch->withoutData) {
                passOver(*batch);
                continue;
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

void ExportJob::passOver(const PictureBatch& batch) {
    if (!batch.archive->selection.reportNumbersWithoutPicture) return;
    batch.archive->numbersWithoutPicture->add(static_cast<std::uint32_t>(batch.first),
                                              static_cast<std::uint32_t>(batch.end - 1));
    handled_ += batch.end - batch.first;
}

void ExportJob::visit(const ByteSource& archive, const OpenArchive& open, std::uint32_t number,
                      RenderingBuffers& rendering) {
    const ImageRecord record = readImageRecord(archive, open.tileCount, number);
    if (!record.holdsPicture()) {
        if (recordGone(open, number)) {
            open.lostNumbers->add(number);
        } else if (open.selection.reportNumbersWithoutPicture) {
            open.numbersWithoutPicture->add(number);
        } else {
            return;
        }
        ++handled_;
        return;
    }
    if (options_.skipExisting &&
        holdsCompletePicture(open.output.pathFor(number), options_.format)) {
        ++skipped_;
    } else {
        writePicture(archive, open, record, number, rendering);
    }
    ++handled_;
}

void ExportJob::writePicture(const ByteSource& archive, const OpenArchive& open,
                             const ImageRecord& record, std::uint32_t number,
                             RenderingBuffers& rendering) {
    const auto stop = [this] { return shouldStop(); };
    renderPictureFile(rendering, archive, record, options_, stop);
    // A stop request leaves the picture incomplete.
    if (stop()) return;
    // Cut short by another program while it was read: not the picture.
    if (tilesGone(open, record)) return open.lostNumbers->add(number);
    if (open.output.write(number, rendering.file, stop)) {
        ++written_;
        bytes_ += rendering.file.size();
    }
}

bool ExportJob::shouldStop() const { return failed_ || stopSignal_ != 0; }

void ExportJob::fail(const std::string& message) {
    const std::lock_guard lock(errorMutex_);
    if (!error_) error_ = message;
    failed_ = true;
}

}  // namespace vork
