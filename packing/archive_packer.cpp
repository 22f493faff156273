/*
 * Turns numbered picture files, with or without a base archive, into one new archive. Each picture
 * is read, matched to the palette and compared with what the base shows, which settles whether it
 * writes nothing, overwrites pixels in tiles already copied, or appends tiles. New image records
 * wait in records_ until finish, since the palette and image table lie behind the tiles. Refusals
 * travel as RefusedPicture exceptions and end up in result_, whose entries line up by index with
 * items_. Preparing is const and leaves the members alone; taking changes them.
 */
#include "packing/archive_packer.h"

#include "archive/rendered_picture.h"
#include "packing/picture_colors.h"

#include <algorithm>

namespace vork {

// Passes bytes on and counts what is appended: the archive's size.
class ArchivePacker::CountedSink final : public ByteSink {
public:
    explicit CountedSink(ByteSink& sink) : sink_(sink) {}
    void write(std::span<const std::uint8_t> bytes) override {
        sink_.write(bytes);
        size_ += bytes.size();
    }
    // Leaves the count alone: this overwrites bytes already appended, so counting them would make
    // the archive seem larger than it is.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        sink_.writeAt(offset, bytes);
    }
    // Skipped bytes take up room in the archive, so they count although none pass through here.
    void skip(std::uint64_t length) override {
        sink_.skip(length);
        size_ += length;
    }
    std::uint64_t size() const { return size_; }

private:
    ByteSink& sink_;
    std::uint64_t size_ = 0;
};

namespace {

// An empty StopRequest, the default in packArchive, counts as not asking.
bool asked(const StopRequest& stop) { return stop && stop(); }

// Compares colour indexes only, not the colours behind them, so a picture can count as the same
// while the palette changes.
bool showsTheSame(const IndexedPicture& edited, const Picture& shown) {
    if (edited.width != shown.width() || edited.height != shown.height()) return false;
    const auto width = static_cast<std::ptrdiff_t>(edited.width);
    for (int row = 0; row < edited.height; ++row) {
        const auto editedRow = edited.pixels.begin() + row * width;
        // The edited rows lie end to end, the canvas rows kCanvasSide apart: for a picture 100
        // wide, row 2 starts at 200 in one and at 2 * kCanvasSide in the other.
        const auto shownRow = shown.canvas.begin() + row * kCanvasSide;
        if (!std::equal(editedRow, editedRow + width, shownRow)) return false;
    }
    return true;
}

}  // namespace

ArchivePacker::ArchivePacker(const ByteSource* base, std::vector<NumberedPicture> pictures,
                             const PictureBytes& bytes, const PackSettings& settings)
    : bytes_(bytes), settings_(settings) {
    if (base) base_.emplace(readBaseArchive(*base));
    items_.resize(pictures.size());
    for (NumberedPicture& picture : pictures) {
        // Added is provisional: refuseBeforehand, take or takeMovedRecord may replace it.
        result_.numbers.push_back(
            {picture.number, std::move(picture.name), PackOutcome::Added, 0, {}, false});
    }
    refuseNumbers();
}

ArchivePacker::~ArchivePacker() = default;

// A base takes a picture for any record it has, or for the one after them;
// a new archive numbers its pictures 0 to n - 1.
void ArchivePacker::refuseNumbers() {
    std::optional<std::uint64_t> gap;  // the numbers rise: the first out of place marks it
    for (std::size_t i = 0; i < result_.numbers.size(); ++i) {
        const std::uint32_t number = result_.numbers[i].number;
        // With 5 records in the base, number 5 is accepted as the next one; 6 is refused, even
        // when 5 is given too.
        if (base_ && number > base_->records) {
            Refusal refusal = refusalFor(RefusalReason::NumberPastBase);
            refusal.number = number;
            refusal.count = base_->records;
            refuseBeforehand(i, refusal);
        }
        if (!base_ && number != i) {
            // Given 0, 1, 3, 4, the gap is found at place 2; picture 3 and then picture 4 are both
            // refused with 2 as the missing number. Keeping the first gap stops the later refusal
            // from naming 3, which was given.
            if (!gap) gap = i;
            Refusal refusal = refusalFor(RefusalReason::NumberMissing);
            refusal.number = *gap;
            refusal.count = number;
            refuseBeforehand(i, refusal);
        }
    }
}

void ArchivePacker::refuseBeforehand(std::size_t picture, const Refusal& refusal) {
    result_.numbers[picture].outcome = PackOutcome::Refused;
    result_.numbers[picture].refusal = refusal;
}

void ArchivePacker::choosePalette(const std::optional<ColorTable>& given) {
    if (given) {
        palette_ = *given;
    } else if (base_) {
        palette_ = base_->palette;
    } else if (!result_.numbers.empty() && !result_.numbers.front().refusal) {
        try {
            palette_ = paletteOfImage(sourceImage(0));
        } catch (const RefusedPicture& refused) {
            refuseBeforehand(0, refused.refusal);
        }
    }
}

void ArchivePacker::begin(ByteSink& sink, const StopRequest& stop) {
    if (base_) {
        std::vector<std::uint32_t> numbers;
        for (const PackedNumber& picture : result_.numbers) numbers.push_back(picture.number);
        const std::vector<bool> owning =
            recordsOwningTheirTiles(base_->source, base_->tileCount, numbers, stop);
        for (std::size_t i = 0; i < items_.size(); ++i) {
            items_[i].baseRecord = readImageRecord(base_->source, base_->tileCount, numbers[i]);
            items_[i].ownsItsTiles = owning[i];
        }
    }
    // Made before the builder, which writes through it, so that the header is counted as well.
    sink_ = std::make_unique<CountedSink>(sink);
    builder_.emplace(*sink_, base_ ? base_->header : ArchiveHeader{});
    // The base's tiles must be in the sink before any take, which overwrites pixels among them or
    // appends behind them.
    if (base_) copyTileTable(*base_, *builder_, stop);
}

// Turns a file that is too large or unreadable into a RefusedPicture, so callers catch one type;
// other exceptions pass through.
SourceImage ArchivePacker::sourceImage(std::size_t picture) const {
    const auto bytes = bytes_.read(picture, kLargestPictureFile);
    if (!bytes) throw RefusedPicture(refusalFor(RefusalReason::FileTooLarge));
    try {
        return settings_.read(*bytes);
    } catch (const UnreadablePicture& error) {
        Refusal refusal = refusalFor(RefusalReason::Unreadable);
        refusal.phrase = error.what();
        throw RefusedPicture(refusal);
    }
}

IndexedPicture ArchivePacker::indexedPicture(std::size_t picture) const {
    IndexedPicture edited = matchColors(sourceImage(picture), palette_, settings_.remap);
    if (auto fault = findShapeFault(edited)) {
        Refusal refusal = refusalFor(RefusalReason::Shape);
        refusal.phrase = std::move(*fault);
        throw RefusedPicture(refusal);
    }
    return edited;
}

PreparedPicture ArchivePacker::prepare(std::size_t picture) const {
    // Refused before it is prepared; take writes no other picture's refusal.
    if (const auto& refusal = result_.numbers[picture].refusal) {
        return {PackOutcome::Refused, refusal, {}, {}};
    }
    try {
        return packOver(picture, indexedPicture(picture));
    } catch (const RefusedPicture& refused) {
        return {PackOutcome::Refused, refused.refusal, {}, {}};
    }
}

// Nothing new when the file shows what the base shows, the edit in the
// record's own tiles where they can take it, else new tiles.
PreparedPicture ArchivePacker::packOver(std::size_t picture, IndexedPicture&& edited) const {
    const Item& item = items_[picture];
    const std::uint32_t number = result_.numbers[picture].number;
    // With append set, even a picture that equals the base's gets new tiles. A number just past
    // the base's records has no marker and is not kept either.
    const bool kept = base_ && !settings_.append && item.baseRecord.holdsPicture();
    if (kept) {
        // Kept by each thread from one picture to the next: a picture then
        // clears only the corner the last one used.
        thread_local RenderedPicture shown;
        renderPictureInto(shown, base_->source, number, std::nullopt);
        if (showsTheSame(edited, shown.picture)) return {PackOutcome::Unchanged, {}, {}, {}};
    }
    // A tile shared with another record would change that record's picture too, so only a record
    // owning its tiles is edited in place. When rewriteTiles gives nothing, the picture falls
    // through to new tiles.
    if (kept && item.ownsItsTiles) {
        if (auto rewrites = rewriteTiles(base_->source, item.baseRecord, edited)) {
            return {PackOutcome::RewrittenInPlace, {}, {}, std::move(*rewrites)};
        }
    }
    // With 5 records in the base, number 2 is Appended, its record being replaced, and number 5 is
    // Added.
    const PackOutcome outcome =
        base_ && number < base_->records ? PackOutcome::Appended : PackOutcome::Added;
    return {outcome, {}, cutIntoTiles(edited), {}};
}

void ArchivePacker::take(std::size_t picture, PreparedPicture& prepared) {
    PackedNumber& packed = result_.numbers[picture];
    packed.outcome = prepared.outcome;
    packed.refusal = prepared.refusal;
    if (prepared.outcome == PackOutcome::Refused) return;
    for (const TileRewrite& rewrite : prepared.rewrites) {
        builder_->rewriteTilePixels(rewrite.tile, rewrite.pixels);
    }
    result_.tilesRewritten += prepared.rewrites.size();
    // Unchanged and rewritten pictures get no entry in records_: their base records still point at
    // the right tiles.
    if (prepared.outcome == PackOutcome::Appended || prepared.outcome == PackOutcome::Added) {
        records_.emplace_back(packed.number, builder_->appendTiles(prepared.tiles));
        result_.tilesAdded += prepared.tiles.size();
    }
    // At most one of the two lists is filled, so the sum is the count of that one.
    packed.tiles = prepared.tiles.size() + prepared.rewrites.size();
}

// Behind the tile table lie the palette, the image table and the end of the
// file; once those change, a record whose tiles reach there gets tiles of its
// own so that it shows what it showed.
std::vector<std::uint32_t> ArchivePacker::recordsToMove() const {
    // Without new tiles or another palette, what follows the tile table stays as it was.
    // tilesAdded is complete only after the last take.
    if (!base_ || (result_.tilesAdded == 0 && palette_ == base_->palette)) return {};
    std::vector<std::uint32_t> renewed;
    for (const auto& [number, record] : records_) renewed.push_back(number);
    std::sort(renewed.begin(), renewed.end());
    return recordsReachingPastTiles(*base_, renewed);
}

std::vector<TileData> ArchivePacker::tilesOfRecord(std::uint32_t number) const {
    // Renders from the base, not from the sink, so edits already taken do not show.
    const RenderedPicture rendered = renderPicture(base_->source, number, std::nullopt);
    return cutIntoTiles(indexedPictureOf(rendered.picture));
}

void ArchivePacker::takeMovedRecord(std::uint32_t number, const std::vector<TileData>& tiles) {
    records_.emplace_back(number, builder_->appendTiles(tiles));
    result_.tilesAdded += tiles.size();
    ++result_.movedRecords;
    // A picture found Unchanged may be among those moved; its record now points at new tiles, so
    // it is reported as Appended.
    for (PackedNumber& given : result_.numbers) {
        if (given.number != number) continue;
        given.outcome = PackOutcome::Appended;
        given.tiles = tiles.size();
    }
}

void ArchivePacker::finish(const StopRequest& stop) {
    // Moved records come after the taken ones: taken 4 and 9, then moved 2, become 2, 4, 9.
    std::sort(records_.begin(), records_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    builder_->appendPalette(palette_);
    if (base_) {
        copyImageTable(*base_, records_, *builder_, stop);
        if (asked(stop)) return;
        markPicturesBehindCountedRun();
    } else {
        for (const auto& [number, record] : records_) builder_->appendImageRecord(record);
    }
    builder_->finish();
    result_.bytes = sink_->size();
}

// A picture given for a number behind the counted run, a new one or one
// that replaces a hidden picture, shows only in the hidden mode; the numbers
// given may close the gaps in the run.
void ArchivePacker::markPicturesBehindCountedRun() {
    std::vector<std::uint32_t> given;
    for (const PackedNumber& packed : result_.numbers) given.push_back(packed.number);
    result_.countedRun = countedRunWith(*base_, given);
    // Done last, since a move may have turned Unchanged into Appended. With a counted run of 6, a
    // new picture 6 is marked and picture 5 is not.
    for (PackedNumber& packed : result_.numbers) {
        packed.behindCountedRun =
            packed.number >= result_.countedRun && packed.outcome != PackOutcome::Unchanged;
    }
}

PackResult packArchive(const ByteSource* base, std::vector<NumberedPicture> pictures,
                       const PictureBytes& bytes, const PackSettings& settings,
                       const std::optional<ColorTable>& palette, ByteSink& sink,
                       const StopRequest& stop) {
    ArchivePacker packer(base, std::move(pictures), bytes, settings);
    packer.choosePalette(palette);
    packer.begin(sink, stop);
    for (std::size_t i = 0; i < packer.pictureCount() && !asked(stop); ++i) {
        PreparedPicture prepared = packer.prepare(i);
        packer.take(i, prepared);
    }
    // The list is made once, before the loop, so the records_ entries added by takeMovedRecord do
    // not affect it.
    for (const std::uint32_t number : packer.recordsToMove()) {
        if (asked(stop)) break;
        packer.takeMovedRecord(number, packer.tilesOfRecord(number));
    }
    // A refusal does not skip this step, so the caller must look for refusals in the result before
    // using the sink's bytes.
    if (!asked(stop)) packer.finish(stop);
    return packer.result();
}

}  // namespace vork
