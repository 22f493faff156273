/*
 * Reads pictures out of one open archive on demand and keeps the latest results in the session's
 * own buffers. Reading goes through archive_, whose count of fetched bytes also measures the
 * budget that cuts a picture short. Pixels for the screen pass from rendered_ through fillShown
 * into shown_, while files to export pass from rendering_ through renderFile into file_ or batch_.
 * References handed out point into these members, so the next call that fills the same member
 * changes what the caller sees. An export brackets its batches between beginExportRun and
 * endExportRun, which then tells the numbers without a picture.
 */
#include "web/page_session.h"

#include "archive/archive_format.h"
#include "archive/picture.h"
#include "codecs/crc32.h"

#include <algorithm>

namespace vork {

// Both counts are read through archive_, which works only because the class declares archive_
// before them: members are initialised in order of declaration. A tile count that can't be read
// becomes 0.
PageSession::PageSession(std::uint64_t size, SliceReader read, std::string archiveName)
    : archive_(size, std::move(read)),
      archiveName_(std::move(archiveName)),
      tileCount_(readTileCount(archive_).value_or(0)),
      imageCount_(countMarkedRun(archive_)) {}

// The budget counts from the bytes fetched so far, so each picture gets its own 64 MiB however
// much the session has read. Exactly 67108864 bytes still pass; one more stops the walk. The
// returned request writes through cutShort, so that variable must outlive it.
StopRequest PageSession::budgetFromHere(bool& cutShort) const {
    cutShort = false;
    const std::uint64_t start = archive_.bytesFetched();
    return [this, start, &cutShort] {
        cutShort = archive_.bytesFetched() - start > kPictureReadBudget;
        return cutShort;
    };
}

bool PageSession::render(std::uint32_t number, std::optional<TColor> background) {
    bool cutShort = false;
    // Each picture in its own palette over zeros, as the exporter reads it.
    rendered_.palette = {};
    renderPictureInto(rendered_, archive_, number, background, budgetFromHere(cutShort));
    return cutShort;
}

void PageSession::fillShown(int width, int height) {
    const Picture& picture = rendered_.picture;
    const int fullWidth = picture.width();
    const int fullHeight = picture.height();
    shown_.width = width;
    shown_.height = height;
    shown_.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* out = shown_.rgba.data();
    for (int y = 0; y < height; ++y) {
        // Samples the middle of each target row's share of the source. From 512 rows to 128, row 0
        // takes 1 * 512 / 256 = 2 and row 127 takes 255 * 512 / 256 = 510, so the index stays in
        // range. At full size it yields y itself. With a height of 0 the loop never runs, so
        // nothing divides by zero.
        const int row = (2 * y + 1) * fullHeight / (2 * height);
        for (int x = 0; x < width; ++x, out += 4) {
            const int column = (2 * x + 1) * fullWidth / (2 * width);
            const Rgb rgb = rgbOfPaletteEntry(rendered_.palette[picture.at(column, row)]);
            out[0] = rgb.red;
            out[1] = rgb.green;
            out[2] = rgb.blue;
            out[3] = 255;
        }
    }
}

const ShownPicture& PageSession::show(std::uint32_t number, std::optional<TColor> background) {
    shown_.cutShort = render(number, background);
    shown_.holdsPicture = rendered_.holdsPicture();
    // Kept apart from shown_, because a later thumbnail overwrites shown_ but leaves these facts
    // as they are.
    shownFacts_ = factsOf(rendered_.record, rendered_.picture, shown_.cutShort);
    if (!shown_.holdsPicture) {
        fillShown(0, 0);
        return shown_;
    }
    fillShown(rendered_.picture.width(), rendered_.picture.height());
    return shown_;
}

const ShownPicture& PageSession::thumbnail(std::uint32_t number, int side,
                                           std::optional<TColor> background) {
    shown_.cutShort = render(number, background);
    shown_.holdsPicture = rendered_.holdsPicture();
    if (!shown_.holdsPicture) {
        fillShown(0, 0);
        return shown_;
    }
    const int width = rendered_.picture.width();
    const int height = rendered_.picture.height();
    const int longer = std::max(width, height);
    if (longer <= side) {
        fillShown(width, height);
    } else {
        // The longer side becomes side and the other shrinks in proportion, rounded down: 512 x
        // 100 at side 96 gives 96 x 18. The floor of 1 keeps a very thin picture from vanishing,
        // as 1000 x 4 would otherwise get height 0.
        fillShown(std::max(1, width * side / longer), std::max(1, height * side / longer));
    }
    return shown_;
}

void PageSession::renderFile(const PictureFormatRow& row, std::uint32_t number,
                             const PictureLook& look, PictureFile& file) {
    // Each picture in its own palette over zeros, as the exporter reads it.
    rendering_.rendered.palette = {};
    rendering_.file.clear();
    file.uncompressed.clear();
    row.renderFileStart(rendering_, archive_, number, look, budgetFromHere(file.cutShort),
                        file.uncompressed);
    // The swap hands over the rendered bytes without copying; the buffer received in exchange is
    // cleared before the next file is rendered.
    file.bytes.swap(rendering_.file);
    file.number = number;
    file.name = row.fileName(archiveName_, number);
    // A record without a picture leaves nothing to compress, so it counts as whole even in a
    // format that has a finishing stage.
    file.whole = !row.finishFile || !rendering_.rendered.holdsPicture();
    file.crc = file.whole ? crc32(file.bytes) : 0;
}

const PictureFile& PageSession::pictureFile(PictureFormat format, std::uint32_t number,
                                            const PictureLook& look) {
    renderFile(pictureFormatRow(format), number, look, file_);
    return file_;
}

const PictureBatch& PageSession::batch(PictureFormat format, std::uint32_t first,
                                       std::uint32_t last, const PictureLook& look,
                                       std::size_t byteBudget) {
    const PictureFormatRow& row = pictureFormatRow(format);
    batch_.files.clear();
    // Widened to 64 bits first, so that a last of 4294967295 gives 4294967296 instead of wrapping
    // to 0.
    batch_.next = std::uint64_t{last} + 1;
    std::size_t batchBytes = 0;
    ImageTableReader table(archive_, first);
    while (const auto entry = table.next()) {
        if (entry->number > last) break;
        if (!entry->record.holdsPicture()) continue;
        // A file to compress goes alone, to the browser's compressor and back.
        const bool full = batchBytes >= byteBudget || row.finishFile;
        // Tested only once another picture turns up, so next names a record that holds one, and a
        // batch that fills on the final picture still ends with next at last + 1. The file that
        // crosses the budget stays in the batch.
        if (full && !batch_.files.empty()) {
            batch_.next = entry->number;
            break;
        }
        // Comes after the break above, so the picture left for the next batch is reported there
        // and not twice.
        if (missing_) missing_->found(entry->number);
        PictureFile& file = batch_.files.emplace_back();
        renderFile(row, entry->number, look, file);
        batchBytes += file.bytes.size() + file.uncompressed.size();
    }
    return batch_;
}

void PageSession::beginExportRun(NumberRange numbers, PictureChoice choice) {
    // The numbers of the records the file holds whole.
    const std::uint64_t table = imageTableOffset(tileCount_);
    // The division drops a record the file holds only in part.
    const std::uint64_t inFile = readTileCount(archive_) && archive_.size() > table
                                     ? (archive_.size() - table) / chr::kImageRecordSize
                                     : 0;
    missing_.reset();
    pastEnd_.reset();
    // With 100 records in the file and numbers 90 to 120, missing_ watches 90 to 99 and pastEnd_
    // takes 100 to 120. The test also keeps inFile - 1 from wrapping when inFile is 0.
    if (inFile > numbers.first) {
        const auto last =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(numbers.last, inFile - 1));
        missing_.emplace(NumberRange{numbers.first, last}, choice);
    }
    if (inFile <= numbers.last && reportsNumbersWithoutPicture(choice)) {
        pastEnd_ =
            NumberRange{static_cast<std::uint32_t>(std::max<std::uint64_t>(numbers.first, inFile)),
                        numbers.last};
    }
}

const std::vector<NumberRange>& PageSession::endExportRun() {
    missingRuns_.clear();
    if (missing_) missingRuns_ = missing_->finish();
    // Appended last, which keeps the runs ascending, since these numbers lie above those missing_
    // covers.
    if (pastEnd_) missingRuns_.push_back(*pastEnd_);
    missing_.reset();
    pastEnd_.reset();
    return missingRuns_;
}

PictureFacts PageSession::facts(std::uint32_t number) {
    bool cutShort = false;
    const ImageRecord record = readImageRecord(archive_, tileCount_, number);
    const Picture picture = assemblePicture(archive_, record, budgetFromHere(cutShort));
    return factsOf(record, picture, cutShort);
}

PictureFacts PageSession::factsOf(const ImageRecord& record, const Picture& picture,
                                  bool cutShort) const {
    PictureFacts facts;
    facts.record = record;
    facts.width = picture.width();
    facts.height = picture.height();
    facts.cutShort = cutShort;
    // The damage search takes no stop request, so it runs only for a picture whose tiles fitted
    // the budget; otherwise damage keeps its defaults.
    if (!cutShort) facts.damage = findPictureDamage(archive_, record);
    return facts;
}

std::optional<std::uint32_t> PageSession::nextMarked(std::uint32_t first, std::uint32_t last) {
    ImageTableReader table(archive_, first);
    while (const auto entry = table.next()) {
        if (entry->number > last) break;
        if (entry->record.holdsPicture()) return entry->number;
    }
    return std::nullopt;
}

}  // namespace vork
