/*
 * Finds what two archives show differently by walking their shown picture numbers side by side,
 * like the merge of two ascending lists. A ShownArchive per side holds the tile count, the
 * palette, the place in the walk and one buffer that its pictures are rendered into. Counts, cuts
 * and palette entries are compared first. A number that one side alone shows is reported without
 * rendering; a number both show is rendered on both sides and reported with the first difference
 * found.
 */
#include "archive/archive_comparison.h"

#include "archive/archive_reader.h"
#include "archive/rendered_picture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace vork {
namespace {

bool sameColor(Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// One archive as the comparison reads it, with the buffers its pictures
// are rendered into.
class ShownArchive {
public:
    // A missing tile count becomes 0. The counted run is measured with hidden too, because the
    // result reports it either way.
    ShownArchive(const ByteSource& archive, bool hidden)
        : archive_(archive),
          tileCount_(readTileCount(archive).value_or(0)),
          count_(countMarkedRun(archive)),
          hidden_(hidden),
          table_(archive) {
        // palette_ is all zeros by now, so what the file cuts off stays zero.
        readPalette(archive, tileCount_, palette_);
    }

    std::int32_t count() const { return count_; }
    const ColorTable& palette() const { return palette_; }

    // The numbers that show a picture, in order, one per call: the counted
    // run, or with hidden every marked record, passing over the holes of a
    // sparse file unread. Nothing once they are all given.
    std::optional<std::uint32_t> nextShown() {
        if (!hidden_) {
            if (nextCounted_ >= static_cast<std::uint32_t>(count_)) return std::nullopt;
            return nextCounted_++;
        }
        while (const auto entry = table_.next()) {
            if (entry->record.holdsPicture()) return entry->number;
        }
        return std::nullopt;
    }

    // The result refers to the one buffer, which the next call on the same object overwrites.
    const RenderedPicture& render(std::uint32_t number) {
        renderPictureInto(rendered_, archive_, number, std::nullopt);
        return rendered_;
    }

private:
    const ByteSource& archive_;
    std::uint32_t tileCount_;
    std::int32_t count_;
    bool hidden_;
    ImageTableReader table_;
    std::uint32_t nextCounted_ = 0;
    ColorTable palette_{};
    RenderedPicture rendered_{};
};

std::optional<PictureChange> comparePictures(const RenderedPicture& a, const RenderedPicture& b) {
    const int width = a.picture.width();
    const int height = a.picture.height();
    // The row comparison below takes one width and height for both pictures, so sizes are settled
    // first.
    if (width != b.picture.width() || height != b.picture.height()) return PictureChange::Size;
    std::array<bool, chr::kPaletteEntries> used{};
    for (int row = 0; row < height; ++row) {
        // Rows lie kCanvasSide bytes apart whatever the width; bytes right of the picture are not
        // compared.
        const std::uint8_t* first = a.picture.canvas.data() + row * kCanvasSide;
        const std::uint8_t* second = b.picture.canvas.data() + row * kCanvasSide;
        if (std::memcmp(first, second, static_cast<std::size_t>(width)) != 0) {
            return PictureChange::Pixels;
        }
        // The rows are equal here, so marking the first picture's indices covers the second's as
        // well.
        for (int column = 0; column < width; ++column) used[first[column]] = true;
    }
    for (int i = 0; i < chr::kPaletteEntries; ++i) {
        // An entry that differs but that no pixel uses does not make the picture differ;
        // compareArchives lists it among the palette differences.
        if (used[i] &&
            !sameColor(rgbOfPaletteEntry(a.palette[i]), rgbOfPaletteEntry(b.palette[i]))) {
            return PictureChange::Colors;
        }
    }
    return std::nullopt;
}

}  // namespace

ArchiveComparison compareArchives(const ByteSource& first, const ByteSource& second, bool hidden) {
    ShownArchive a(first, hidden);
    ShownArchive b(second, hidden);
    ArchiveComparison comparison{
        a.count(), b.count(), findArchiveCut(first), findArchiveCut(second), {}, {}};
    for (int i = 0; i < chr::kPaletteEntries; ++i) {
        const Rgb colorA = rgbOfPaletteEntry(a.palette()[i]);
        const Rgb colorB = rgbOfPaletteEntry(b.palette()[i]);
        if (!sameColor(colorA, colorB)) comparison.palette.push_back({i, colorA, colorB});
    }
    std::optional<std::uint32_t> inA = a.nextShown();
    std::optional<std::uint32_t> inB = b.nextShown();
    while (inA || inB) {
        // With 0, 1, 3 shown in a and 0, 2, 3 in b: 0 is rendered, 1 is only in the first, 2 only
        // in the second, 3 is rendered. The smaller number's side alone moves on, which keeps the
        // result in number order.
        if (inA && (!inB || *inA < *inB)) {
            comparison.pictures.push_back({*inA, PictureChange::OnlyInFirst});
            inA = a.nextShown();
        } else if (!inA || *inB < *inA) {
            comparison.pictures.push_back({*inB, PictureChange::OnlyInSecond});
            inB = b.nextShown();
        } else {
            if (const auto change = comparePictures(a.render(*inA), b.render(*inB))) {
                comparison.pictures.push_back({*inA, *change});
            }
            inA = a.nextShown();
            inB = b.nextShown();
        }
    }
    return comparison;
}

}  // namespace vork
