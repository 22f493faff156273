#include "pack/pack_run.h"

#include "pack/archive_file_sink.h"
#include "pack/base_archive.h"
#include "file_name.h"
#include "output/atomic_file.h"
#include "output/output_file.h"
#include "pack/pack_reads.h"
#include "pack/in_place_rewrite.h"
#include "pack/ordered_build.h"
#include "pack/pack_report.h"
#include "palette_files/palette_file.h"
#include "pack/picture_colors.h"
#include "pack/picture_file.h"
#include "rendered_picture.h"
#include "save_name.h"
#include "shown_text.h"
#include "cli/program_message.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <ostream>
#include <stdexcept>

#include <sys/stat.h>

namespace vork {
namespace {

using Clock = std::chrono::steady_clock;

// Palette files are a few kilobytes.
constexpr std::uint64_t kLargestPaletteFile = 1 << 20;

[[noreturn]] void refuse(const std::string& message) { throw std::runtime_error(message); }

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void checkOutput(const PackOptions& options) {
    if (namesStandardOutput(options.output)) return;
    refuseOutputAmongInputs(options.output, filesPackReads(options));
    refuseUnreplaceableOutput(options.output);
    if (!options.force && pathExists(options.output)) {
        refuse(quotedFileName(options.output) + " exists; --force replaces it");
    }
}

ColorTable readPaletteFile(const std::string& path) {
    if (lowerCaseExtension(path) == ".chr") return paletteOfArchive(path);
    const FileStream file = FileStream::openRead(path);
    if (file.size() > kLargestPaletteFile)
        refuse(quotedFileName(path) + " is too large for a palette");
    std::vector<std::uint8_t> bytes(file.size());
    file.readAt(0, bytes);
    try {
        return decodePalette(bytes);
    } catch (const UnreadablePalette& error) {
        refuse(quotedFileName(path) + " " + error.what());
    }
}

// A base takes a picture for any record it has, or for the one after them;
// a new archive numbers its pictures 0 to n - 1.
void checkNumbers(const std::vector<PackInput>& inputs, const BaseArchive* base,
                  const std::string& basePath) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const PackInput& input = inputs[i];
        if (base && input.number > base->records) {
            const std::string held = base->records == 0
                                         ? std::string(" has no records")
                                         : " has records 0 to " + std::to_string(base->records - 1);
            refuse(quotedFileName(input.path) + " gives picture " + std::to_string(input.number) +
                   ", but " + quotedFileName(basePath) + held + "; a picture " +
                   (base->records == 0 ? "" : "replaces one of them or ") + "adds picture " +
                   std::to_string(base->records));
        }
        if (!base && input.number != i) {
            refuse("picture " + std::to_string(i) + " is missing (" + quotedFileName(input.path) +
                   " gives " + std::to_string(input.number) +
                   "); a new archive numbers its pictures from 0 without a gap");
        }
    }
}

// A picture given for a number, and what the base holds there.
struct PackItem {
    const PackInput* input = nullptr;
    ImageRecord baseRecord{};   // no marker where the base has no record
    bool ownsItsTiles = false;  // may take the edit in place
};

std::vector<PackItem> planItems(const std::vector<PackInput>& inputs, const BaseArchive* base,
                                const std::atomic<int>& stop) {
    std::vector<PackItem> items;
    for (const PackInput& input : inputs) items.push_back({&input, {}, false});
    if (!base) return items;
    std::vector<std::uint32_t> numbers;
    for (const PackInput& input : inputs) numbers.push_back(input.number);
    const std::vector<bool> owning =
        recordsOwningTheirTiles(base->file, base->tileCount, numbers, stop);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].baseRecord = readImageRecord(base->file, base->tileCount, numbers[i]);
        items[i].ownsItsTiles = owning[i];
    }
    return items;
}

IndexedPicture pictureOfInput(const PackInput& input, const ColorTable& palette, bool remap) {
    IndexedPicture picture = matchColors(readPictureFile(input.path), palette, remap, input.path);
    if (const auto fault = findShapeFault(picture))
        refuse(quotedFileName(input.path) + " " + *fault);
    return picture;
}

bool showsTheSame(const IndexedPicture& edited, const Picture& shown) {
    if (edited.width != shown.width() || edited.height != shown.height()) return false;
    const auto width = static_cast<std::ptrdiff_t>(edited.width);
    for (int row = 0; row < edited.height; ++row) {
        const auto editedRow = edited.pixels.begin() + row * width;
        const auto shownRow = shown.canvas.begin() + row * kCanvasSide;
        if (!std::equal(editedRow, editedRow + width, shownRow)) return false;
    }
    return true;
}

// The base's own picture, as the export renders it.
std::vector<TileData> tilesOfBaseRecord(const BaseArchive& base, std::uint32_t number) {
    const RenderedPicture rendered = renderPicture(base.file, number, std::nullopt);
    return cutIntoTiles(indexedPictureOf(rendered.picture));
}

std::string hiddenLandingWarning(const PackedNumber& packed, std::uint64_t counted,
                                 const std::string& output) {
    const std::string run =
        counted == 0 ? ", which counts none" : " (0 to " + std::to_string(counted - 1) + ")";
    return programWarning("picture " + formatPictureNumber(packed.number) + " (" +
                          quotedFileName(packed.path) + ") lies behind the counted pictures of " +
                          quotedFileName(output) + run +
                          ": only the viewer's hidden mode and export --hidden show it");
}

// A given picture as the new archive holds it.
struct PackedPicture {
    PackOutcome outcome = PackOutcome::Added;
    std::vector<TileData> tiles;        // appended or added
    std::vector<TileRewrite> rewrites;  // rewritten in place
};

class Packer {
public:
    Packer(const PackOptions& options, const std::atomic<int>& stopSignal)
        : options_(options), stopSignal_(stopSignal) {}

    // False when stopped; the output is then not written.
    bool run(PackResult& result, std::vector<std::string>& warnings) {
        std::optional<BaseArchive> base;
        if (!options_.base.empty()) base.emplace(openBaseArchive(options_.base));
        base_ = base ? &*base : nullptr;
        checkNumbers(options_.pictures, base_, options_.base);
        palette_ = choosePalette();
        const std::vector<PackItem> items = planItems(options_.pictures, base_, stopSignal_);

        CountingSink dryRunSink;
        std::optional<SeekableOutputFile> file;
        std::optional<ArchiveFileSink> fileSink;
        if (!options_.dryRun) {
            file.emplace(options_.output);
            fileSink.emplace(*file);
        }
        ByteSink& sink = options_.dryRun ? static_cast<ByteSink&>(dryRunSink) : *fileSink;
        ArchiveBuilder builder(sink, base ? base->header : ArchiveHeader{});
        if (base) copyTileTable(*base, builder, stopSignal_);
        if (stopSignal_ != 0) return false;

        std::vector<std::pair<std::uint32_t, ImageRecord>> records;
        packPictures(items, builder, records, result);
        if (stopSignal_ != 0) return false;
        if (base && (result.tilesAdded > 0 || palette_ != base->palette)) {
            moveRecordsReachingPastTiles(builder, records, result);
            if (stopSignal_ != 0) return false;
        }
        std::sort(records.begin(), records.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });

        builder.appendPalette(palette_);
        if (base) {
            copyImageTable(*base, records, builder, stopSignal_);
            if (stopSignal_ != 0) return false;
            warnOfHiddenPictures(result, warnings);
        } else {
            for (const auto& [number, record] : records) builder.appendImageRecord(record);
        }
        builder.finish();
        if (fileSink) {
            fileSink->finish();
            file->commit(options_.force);
        }
        result.bytes = options_.dryRun ? dryRunSink.size() : fileSink->written();
        return true;
    }

private:
    ColorTable choosePalette() const {
        if (!options_.palette.empty()) return readPaletteFile(options_.palette);
        if (base_) return base_->palette;
        const PackInput& first = options_.pictures.front();
        return paletteOfImage(readPictureFile(first.path), first.path);
    }

    // What item becomes: nothing new when its file shows what the base
    // shows, the edit in the record's own tiles where they can take it, else
    // new tiles.
    PackedPicture pack(const PackItem& item) const {
        const IndexedPicture picture = pictureOfInput(*item.input, palette_, options_.remap);
        const bool kept = base_ && !options_.append && item.baseRecord.holdsPicture();
        if (kept) {
            // Kept by each worker from one picture to the next: a picture
            // then clears only the corner the last one used.
            thread_local RenderedPicture shown;
            renderPictureInto(shown, base_->file, item.input->number, std::nullopt);
            if (showsTheSame(picture, shown.picture)) return {PackOutcome::Unchanged, {}, {}};
        }
        if (kept && item.ownsItsTiles) {
            if (auto rewrites = rewriteTiles(base_->file, item.baseRecord, picture)) {
                return {PackOutcome::RewrittenInPlace, {}, std::move(*rewrites)};
            }
        }
        const PackOutcome outcome = base_ && item.input->number < base_->records
                                        ? PackOutcome::Appended
                                        : PackOutcome::Added;
        return {outcome, cutIntoTiles(picture), {}};
    }

    void packPictures(const std::vector<PackItem>& items, ArchiveBuilder& builder,
                      std::vector<std::pair<std::uint32_t, ImageRecord>>& records,
                      PackResult& result) const {
        buildInOrder<PackedPicture>(
            items.size(), options_.jobs, [&](std::size_t i) { return pack(items[i]); },
            [&](std::size_t i, PackedPicture& packed) {
                const PackInput& input = *items[i].input;
                for (const TileRewrite& rewrite : packed.rewrites) {
                    builder.rewriteTilePixels(rewrite.tile, rewrite.pixels);
                }
                result.tilesRewritten += packed.rewrites.size();
                if (packed.outcome == PackOutcome::Appended ||
                    packed.outcome == PackOutcome::Added) {
                    records.emplace_back(input.number, builder.appendTiles(packed.tiles));
                    result.tilesAdded += packed.tiles.size();
                }
                result.numbers.push_back({input.number, input.path, packed.outcome,
                                          packed.tiles.size() + packed.rewrites.size()});
            },
            stopSignal_);
    }

    // Behind the tile table lie the palette, the image table and the end of
    // the file; once those change, a record whose tiles reach there gets
    // tiles of its own so that it shows what it showed.
    void moveRecordsReachingPastTiles(ArchiveBuilder& builder,
                                      std::vector<std::pair<std::uint32_t, ImageRecord>>& records,
                                      PackResult& result) const {
        std::vector<std::uint32_t> renewed;
        for (const auto& [number, record] : records) renewed.push_back(number);
        std::sort(renewed.begin(), renewed.end());
        const std::vector<std::uint32_t> moving = recordsReachingPastTiles(*base_, renewed);
        buildInOrder<std::vector<TileData>>(
            moving.size(), options_.jobs,
            [&](std::size_t i) { return tilesOfBaseRecord(*base_, moving[i]); },
            [&](std::size_t i, std::vector<TileData>& tiles) {
                records.emplace_back(moving[i], builder.appendTiles(tiles));
                result.tilesAdded += tiles.size();
                ++result.movedRecords;
                for (PackedNumber& given : result.numbers) {
                    if (given.number != moving[i]) continue;
                    given.outcome = PackOutcome::Appended;
                    given.tiles = tiles.size();
                }
            },
            stopSignal_);
    }

    // A picture given for a number behind the counted run, a new one or one
    // that replaces a hidden picture, shows only in the hidden mode; the
    // numbers given may close the gaps in the run.
    void warnOfHiddenPictures(const PackResult& result, std::vector<std::string>& warnings) const {
        std::vector<std::uint32_t> given;
        for (const PackedNumber& packed : result.numbers) given.push_back(packed.number);
        const std::uint64_t counted = countedRunWith(*base_, given);
        for (const PackedNumber& packed : result.numbers) {
            if (packed.number >= counted && packed.outcome != PackOutcome::Unchanged) {
                warnings.push_back(hiddenLandingWarning(packed, counted, options_.output));
            }
        }
    }

    const PackOptions& options_;
    const std::atomic<int>& stopSignal_;
    const BaseArchive* base_ = nullptr;
    ColorTable palette_{};
};

}  // namespace

int runPack(const PackOptions& options, std::ostream& out, std::ostream& err,
            const std::atomic<int>& stopSignal) {
    const Clock::time_point start = Clock::now();
    const auto startedAt = std::chrono::system_clock::now();
    try {
        checkOutput(options);
        if (!options.dryRun && !namesStandardOutput(options.output)) {
            removeAbandonedTemporariesOf(options.output, startedAt);
        }
        PackResult result;
        std::vector<std::string> warnings;
        if (!Packer(options, stopSignal).run(result, warnings)) {
            err << programMessage("interrupted; " + quotedFileName(options.output) + " not written")
                << '\n';
            return 128 + stopSignal;
        }
        for (const std::string& warning : warnings) err << warning << '\n';
        // Standard output that took the archive takes nothing else.
        std::ostream& report = namesStandardOutput(options.output) && !options.dryRun ? err : out;
        if (options.json) {
            printPackJson(report, result, options.output, !options.dryRun);
            return 0;
        }
        if (options.dryRun) printPackChanges(out, result);
        if (!options.quiet) {
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            report << packSummary(result, options.output, options.dryRun, seconds) << '\n';
        }
        return 0;
    } catch (const std::exception& error) {
        err << programMessage(error.what()) << '\n';
        return 1;
    }
}

}  // namespace vork
