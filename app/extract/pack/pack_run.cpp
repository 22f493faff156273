#include "pack/pack_run.h"

#include "pack/archive_file_sink.h"
#include "pack/base_archive.h"
#include "file_name.h"
#include "output/atomic_file.h"
#include "pack/pack_reads.h"
#include "pack/ordered_build.h"
#include "palette/palette_file.h"
#include "pack/picture_colors.h"
#include "pack/picture_file.h"
#include "rendered_picture.h"
#include "shown_text.h"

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
    refuseOutputAmongInputs(options.output, filesPackReads(options));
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
            refuse(quotedFileName(input.path) + " gives picture " + std::to_string(input.number) +
                   ", but " + quotedFileName(basePath) + " has records 0 to " +
                   std::to_string(base->records) +
                   " - 1; a picture replaces one of them or adds picture " +
                   std::to_string(base->records));
        }
        if (!base && input.number != i) {
            refuse("picture " + std::to_string(i) + " is missing (" + quotedFileName(input.path) +
                   " gives " + std::to_string(input.number) +
                   "); a new archive numbers its pictures from 0 without a gap");
        }
    }
}

// A picture of the new archive: an edited file, or a record of the base that
// must move (input null).
struct PackItem {
    std::uint32_t number = 0;
    const PackInput* input = nullptr;
};

std::vector<PackItem> planItems(const std::vector<PackInput>& inputs, const BaseArchive* base) {
    std::vector<std::uint32_t> replaced;
    for (const PackInput& input : inputs) replaced.push_back(input.number);
    std::vector<PackItem> items;
    for (const PackInput& input : inputs) items.push_back({input.number, &input});
    if (base) {
        for (const std::uint32_t number : recordsReachingPastTiles(*base, replaced)) {
            items.push_back({number, nullptr});
        }
    }
    std::sort(items.begin(), items.end(),
              [](const PackItem& a, const PackItem& b) { return a.number < b.number; });
    return items;
}

std::vector<TileData> tilesOfInput(const PackInput& input, const ColorTable& palette, bool remap) {
    const IndexedPicture picture =
        matchColors(readPictureFile(input.path), palette, remap, input.path);
    if (const auto fault = findShapeFault(picture))
        refuse(quotedFileName(input.path) + " " + *fault);
    return cutIntoTiles(picture);
}

// The base's own picture, as the export renders it.
std::vector<TileData> tilesOfBaseRecord(const BaseArchive& base, std::uint32_t number) {
    const RenderedPicture rendered = renderPicture(base.file, number, std::nullopt);
    return cutIntoTiles(indexedPictureOf(rendered.picture));
}

struct PackResult {
    std::size_t pictures = 0;
    std::uint64_t tilesAdded = 0;
    std::uint64_t bytes = 0;
};

std::string summary(const PackResult& result, const std::string& output, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    return std::to_string(result.pictures) + (result.pictures == 1 ? " picture" : " pictures") +
           " packed into " + quotedFileName(output) + ", " + std::to_string(result.tilesAdded) +
           " tiles added, " + std::to_string(result.bytes) + " bytes, " + time;
}

class Packer {
public:
    Packer(const PackOptions& options, const std::atomic<int>& stopSignal)
        : options_(options), stopSignal_(stopSignal) {}

    // False when stopped; the output is then not written.
    bool run(PackResult& result) {
        std::optional<BaseArchive> base;
        if (!options_.base.empty()) base.emplace(openBaseArchive(options_.base));
        const BaseArchive* basePointer = base ? &*base : nullptr;
        checkNumbers(options_.pictures, basePointer, options_.base);
        const ColorTable palette = choosePalette(basePointer);
        const std::vector<PackItem> items = planItems(options_.pictures, basePointer);

        PendingFile file(options_.output);
        ArchiveFileSink sink(file);
        ArchiveBuilder builder(sink, base ? base->header : ArchiveHeader{});
        if (base) copyTileTable(*base, builder, stopSignal_);
        std::vector<std::pair<std::uint32_t, ImageRecord>> records;
        buildInOrder(
            items.size(), options_.jobs,
            [&](std::size_t i) {
                const PackItem& item = items[i];
                return item.input ? tilesOfInput(*item.input, palette, options_.remap)
                                  : tilesOfBaseRecord(*base, item.number);
            },
            [&](std::size_t i, std::vector<TileData>& tiles) {
                records.emplace_back(items[i].number, builder.appendTiles(tiles));
                result.tilesAdded += tiles.size();
            },
            stopSignal_);
        if (stopSignal_ != 0) return false;

        builder.appendPalette(palette);
        if (base) {
            copyImageTable(*base, records, builder);
        } else {
            for (const auto& [number, record] : records) builder.appendImageRecord(record);
        }
        builder.finish();
        sink.flush();
        file.commit(options_.force);
        result.pictures = options_.pictures.size();
        result.bytes = sink.written();
        return true;
    }

private:
    ColorTable choosePalette(const BaseArchive* base) const {
        if (!options_.palette.empty()) return readPaletteFile(options_.palette);
        if (base) return base->palette;
        const PackInput& first = options_.pictures.front();
        return paletteOfImage(readPictureFile(first.path), first.path);
    }

    const PackOptions& options_;
    const std::atomic<int>& stopSignal_;
};

}  // namespace

int runPack(const PackOptions& options, std::ostream& out, std::ostream& err,
            const std::atomic<int>& stopSignal) {
    const Clock::time_point start = Clock::now();
    const auto startedAt = std::chrono::system_clock::now();
    try {
        checkOutput(options);
        removeAbandonedTemporariesOf(options.output, startedAt);
        PackResult result;
        if (!Packer(options, stopSignal).run(result)) {
            err << "vork74-extract: interrupted; " << quotedFileName(options.output)
                << " not written\n";
            return 128 + stopSignal;
        }
        if (!options.quiet) {
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            out << summary(result, options.output, seconds) << '\n';
        }
        return 0;
    } catch (const std::exception& error) {
        err << "vork74-extract: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace vork
