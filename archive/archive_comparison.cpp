#include "archive_comparison.h"

#include "archive_reader.h"
#include "rendered_picture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace vork {
namespace {

bool sameColor(Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// Records the file holds whole, up to the last number a record can have.
std::uint64_t wholeRecords(const ByteSource& archive) {
    const auto tileCount = readTileCount(archive);
    if (!tileCount) return 0;
    const std::uint64_t table = imageTableOffset(*tileCount);
    if (archive.size() <= table) return 0;
    return std::min<std::uint64_t>((archive.size() - table) / kImageRecordSize,
                                   std::uint64_t{UINT32_MAX} + 1);
}

// One archive as the comparison reads it, with the buffers its pictures
// are rendered into.
class ShownArchive {
public:
    ShownArchive(const ByteSource& archive, bool hidden)
        : archive_(archive),
          tileCount_(readTileCount(archive).value_or(0)),
          count_(countMarkedRun(archive)),
          hidden_(hidden) {
        readPalette(archive, tileCount_, palette_);
    }

    std::int32_t count() const { return count_; }
    const ColorTable& palette() const { return palette_; }
    std::uint64_t numbers() const {
        return hidden_ ? wholeRecords(archive_) : static_cast<std::uint64_t>(count_);
    }
    bool shows(std::uint32_t number) const {
        if (!hidden_) return number < static_cast<std::uint64_t>(count_);
        return readImageRecord(archive_, tileCount_, number).holdsPicture();
    }
    const RenderedPicture& render(std::uint32_t number) {
        renderPictureInto(rendered_, archive_, number, std::nullopt);
        return rendered_;
    }

private:
    const ByteSource& archive_;
    std::uint32_t tileCount_;
    std::int32_t count_;
    bool hidden_;
    ColorTable palette_{};
    RenderedPicture rendered_{};
};

std::optional<PictureChange> comparePictures(const RenderedPicture& a, const RenderedPicture& b) {
    const int width = a.picture.width();
    const int height = a.picture.height();
    if (width != b.picture.width() || height != b.picture.height()) return PictureChange::Size;
    std::array<bool, kPaletteEntries> used{};
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* first = a.picture.canvas.data() + row * kCanvasSide;
        const std::uint8_t* second = b.picture.canvas.data() + row * kCanvasSide;
        if (std::memcmp(first, second, static_cast<std::size_t>(width)) != 0) {
            return PictureChange::Pixels;
        }
        for (int column = 0; column < width; ++column) used[first[column]] = true;
    }
    for (int i = 0; i < kPaletteEntries; ++i) {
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
    ArchiveComparison comparison{a.count(), b.count(), {}, {}};
    for (int i = 0; i < kPaletteEntries; ++i) {
        const Rgb colorA = rgbOfPaletteEntry(a.palette()[i]);
        const Rgb colorB = rgbOfPaletteEntry(b.palette()[i]);
        if (!sameColor(colorA, colorB)) comparison.palette.push_back({i, colorA, colorB});
    }
    const std::uint64_t numbers = std::max(a.numbers(), b.numbers());
    for (std::uint64_t n = 0; n < numbers; ++n) {
        const auto number = static_cast<std::uint32_t>(n);
        const bool inA = a.shows(number);
        const bool inB = b.shows(number);
        std::optional<PictureChange> change;
        if (inA != inB) {
            change = inA ? PictureChange::OnlyInFirst : PictureChange::OnlyInSecond;
        } else if (inA) {
            change = comparePictures(a.render(number), b.render(number));
        }
        if (change) comparison.pictures.push_back({number, *change});
    }
    return comparison;
}

}  // namespace vork
