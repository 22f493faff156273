/*
 * Finds out whether edited pictures can go into the tiles their records already use, and works out
 * the new pixels of those tiles. recordsOwningTheirTiles answers for a batch of numbers in one
 * pass over the image table, and rewriteTiles compares one record with its edited picture. The two
 * share no state, and rewriteTiles does not look for other users of the tiles, so ownership has to
 * be settled separately. Nothing is written here: the caller gets a list of tiles to apply.
 */
#include "packing/in_place_rewrite.h"

#include "archive/picture.h"

#include <algorithm>

namespace vork {
namespace {

// A record's tiles first ... end - 1; empty for a record that shows none.
struct TileSpan {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    std::size_t owner = 0;  // index into the numbers asked about
};

std::optional<TileSpan> tilesOf(const ImageRecord& record) {
    if (!record.holdsPicture() || record.tileCount == 0 || tileRangeOverflows(record)) {
        return std::nullopt;
    }
    return TileSpan{record.firstTile, std::uint64_t{record.firstTile} + record.tileCount, 0};
}

}  // namespace

std::vector<bool> recordsOwningTheirTiles(const ByteSource& archive, std::uint32_t tileCount,
                                          const std::vector<std::uint32_t>& numbers,
                                          const StopRequest& stop) {
    // Numbers that get no span below, because their record shows no tiles or leaves the tile
    // table, simply keep this false.
    std::vector<bool> owning(numbers.size(), false);
    std::vector<TileSpan> spans;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto span = tilesOf(readImageRecord(archive, tileCount, numbers[i]));
        if (span && span->end <= tileCount) spans.push_back({span->first, span->end, i});
    }
    std::sort(spans.begin(), spans.end(),
              [](const TileSpan& a, const TileSpan& b) { return a.first < b.first; });
    // The furthest end among the spans up to each one: a walk back from a
    // span stops where no earlier span can reach.
    std::vector<std::uint64_t> reach(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // For spans 0-10, 2-4 and 5-6, ends excluded, reach is 10 each time. A record using tile 8
        // therefore walks back past the two short spans and still finds the first.
        reach[i] = std::max(spans[i].end, i == 0 ? 0 : reach[i - 1]);
        owning[spans[i].owner] = true;
    }
    forEachImageRecord(
        archive,
        [&](std::uint32_t number, const ImageRecord& record) {
            const auto used = tilesOf(record);
            if (!used) return true;
            // Spans from after on start at or behind the end of the used tiles and cannot overlap
            // them.
            auto after = std::lower_bound(
                spans.begin(), spans.end(), used->end,
                [](const TileSpan& span, std::uint64_t end) { return span.first < end; });
            for (auto i = static_cast<std::size_t>(after - spans.begin()); i-- > 0;) {
                if (reach[i] <= used->first) break;
                // The scan also meets the asked record itself, which must not count as another
                // user of its tiles.
                if (spans[i].end > used->first && numbers[spans[i].owner] != number) {
                    owning[spans[i].owner] = false;
                }
            }
            return true;
        },
        0, stop);
    // A stopped scan may have missed a record that shares tiles, so no true answer can stand.
    if (stop && stop()) owning.assign(numbers.size(), false);
    return owning;
}

std::optional<std::vector<TileRewrite>> rewriteTiles(const ByteSource& archive,
                                                     const ImageRecord& record,
                                                     const IndexedPicture& edited) {
    if (record.tileCount == 0 || record.tileCount > kTilesPerRead) return std::nullopt;
    std::vector<std::uint8_t> storage;
    const TileRun run = readTileRun(archive, record, storage, 0, record.tileCount);
    if (run.size() != record.tileCount) return std::nullopt;
    TileBounds bounds;
    for (std::size_t t = 0; t < run.size(); ++t) UpdateTileBounds(bounds, run[t]);
    const int width = pictureWidth(bounds);
    const int height = pictureHeight(bounds);
    // Equal sizes keep the reads of edited below inside it and let covered and edited.pixels share
    // one index.
    if (width != edited.width || height != edited.height) return std::nullopt;

    std::vector<bool> covered(static_cast<std::size_t>(width) * height, false);
    std::vector<TileRewrite> rewrites;
    for (std::size_t t = 0; t < run.size(); ++t) {
        const TileRun::Tile tile = run[t];
        TileRewrite rewrite{static_cast<std::uint32_t>(record.firstTile + t), {}};
        std::copy_n(tile.pixels, tile.pixelCount, rewrite.pixels.begin());
        for (int i = 0; i < chr::kTileSide; ++i) {
            for (int j = 0; j < chr::kTileSide; ++j) {
                const int column = tile.x + j;
                const int row = tile.y + i;
                if (column >= width || row >= height) continue;
                // Where tiles overlap, each takes the edited pixel, so it does not matter which
                // one is drawn last.
                rewrite.pixels[static_cast<std::size_t>(i * chr::kTileSide + j)] =
                    edited.at(column, row);
                covered[static_cast<std::size_t>(row) * width + column] = true;
            }
        }
        // An empty list is a valid answer, unlike nullopt: the record already shows the edited
        // picture.
        if (!std::equal(rewrite.pixels.begin(), rewrite.pixels.end(), tile.pixels)) {
            rewrites.push_back(rewrite);
        }
    }
    for (std::size_t p = 0; p < covered.size(); ++p) {
        if (!covered[p] && edited.pixels[p] != 0) return std::nullopt;
    }
    return rewrites;
}

}  // namespace vork
