/*
 * Turns a picture into indices of the archive's palette, or throws a refusal that says what stood
 * in the way. matchColors takes one of two paths: keepIndices checks that the colours agree and
 * hands the pixels on untouched, while remapColors translates each colour through a lookup table.
 * Both compare colours as keys without alpha, built alike from picture and palette. Both also
 * check for indices past the picture's own palette before they look up the colours of used
 * indices. paletteOfImage stands apart and makes an archive palette from a picture's own.
 */
#include "packing/picture_colors.h"

#include "archive/color.h"
#include "packing/pack_plan.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <utility>

namespace vork {
namespace {

Rgb rgbOf(const Rgba& color) { return {color.red, color.green, color.blue}; }

// A colour as a number, its alpha left out.
PaletteEntry rgbKey(const Rgba& color) { return paletteEntryFromRgb(rgbOf(color)); }

[[noreturn]] void refuse(RefusalReason reason) { throw RefusedPicture(refusalFor(reason)); }

// A refusal that names a pixel of image.
Refusal atPixel(RefusalReason reason, const SourceImage& image, std::size_t pixel) {
    const auto width = static_cast<std::size_t>(image.width);
    Refusal refusal = refusalFor(reason);
    // Pixels are counted row by row: at width 10, pixel 23 is column 3, row 2.
    refusal.column = static_cast<int>(pixel % width);
    refusal.row = static_cast<int>(pixel / width);
    return refusal;
}

// Colour -> the lowest archive index showing it.
std::unordered_map<std::uint32_t, std::uint8_t> indexByColor(const ColorTable& palette) {
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    // Counting down lets a lower index overwrite a higher one: a colour at 4 and 9 ends up as 4.
    for (int i = chr::kPaletteEntries - 1; i >= 0; --i) {
        // Going through Rgb and back gives the entry the same form as rgbKey, so that the two can
        // be compared.
        index[paletteEntryFromRgb(rgbOfPaletteEntry(palette[i]))] = static_cast<std::uint8_t>(i);
    }
    return index;
}

using IndexSet = std::array<bool, chr::kPaletteEntries>;

IndexSet usedIndices(const SourceImage& image) {
    IndexSet used{};
    for (const std::uint8_t index : image.pixels) used[index] = true;
    return used;
}

// Looked for only to name it in a refusal.
std::size_t firstUse(const SourceImage& image, std::size_t index) {
    // Callers ask only for indices in use; for an unused one this would be the pixel count, which
    // is no pixel.
    return static_cast<std::size_t>(std::find(image.pixels.begin(), image.pixels.end(), index) -
                                    image.pixels.begin());
}

// Indices past the image's own palette stand for no colour.
void checkIndicesInPalette(const SourceImage& image, const IndexSet& used) {
    // With a palette of 16 colours and a pixel of 20, the refusal carries index 20 and count 16. A
    // full palette leaves nothing to check.
    for (std::size_t i = image.palette.size(); i < chr::kPaletteEntries; ++i) {
        if (!used[i]) continue;
        Refusal refusal = atPixel(RefusalReason::IndexPastPalette, image, firstUse(image, i));
        refusal.index = static_cast<int>(i);
        refusal.count = image.palette.size();
        throw RefusedPicture(refusal);
    }
}

// Whether --remap would take the picture: every colour it uses is one of
// the palette's.
bool colorsAllInPalette(const SourceImage& image, const IndexSet& used, const ColorTable& palette) {
    const auto index = indexByColor(palette);
    for (int i = 0; i < chr::kPaletteEntries; ++i) {
        // Needs checkIndicesInPalette to have passed, so that each used index has an entry in
        // image.palette.
        if (used[i] && !index.count(rgbKey(image.palette[i]))) return false;
    }
    return true;
}

// False is no refusal, only a sign that keepIndices must look at the pixels. A true answer needs a
// full palette, so no index can lie past it either.
bool sameColorsFromOne(const SourceImage& image, const ColorTable& palette) {
    if (image.palette.size() < chr::kPaletteEntries) return false;
    for (int i = 1; i < chr::kPaletteEntries; ++i) {
        if (rgbKey(image.palette[i]) != paletteEntryFromRgb(rgbOfPaletteEntry(palette[i]))) {
            return false;
        }
    }
    return true;
}

IndexedPicture keepIndices(SourceImage&& image, const ColorTable& palette) {
    if (!image.indexed) refuse(RefusalReason::Truecolour);
    // A picture whose palette shows every index but 0 as the archive does,
    // as the export writes it, needs no look at its pixels.
    if (sameColorsFromOne(image, palette))
        return {image.width, image.height, std::move(image.pixels)};
    // From here only the indices in use count, so a different colour at an unused index does no
    // harm.
    const IndexSet used = usedIndices(image);
    checkIndicesInPalette(image, used);
    for (int i = 1; i < chr::kPaletteEntries; ++i) {
        if (!used[i]) continue;
        const Rgba& own = image.palette[i];
        if (rgbKey(own) != paletteEntryFromRgb(rgbOfPaletteEntry(palette[i]))) {
            Refusal refusal = atPixel(RefusalReason::IndexColor, image, firstUse(image, i));
            refusal.index = i;
            refusal.shown = rgbOf(own);
            refusal.expected = rgbOfPaletteEntry(palette[i]);
            // Worked out only once the picture is refused, since it builds a whole colour lookup
            // just for the message.
            refusal.inAnotherOrder = colorsAllInPalette(image, used, palette);
            throw RefusedPicture(refusal);
        }
    }
    return {image.width, image.height, std::move(image.pixels)};
}

// Finds the archive index for a colour. It keeps a reference to the image to place a missing
// colour, so the image must outlive it.
class ColorMap {
public:
    ColorMap(const ColorTable& palette, const SourceImage& image)
        : index_(indexByColor(palette)), image_(image) {}

    // firstPixel() gives the pixel to name when the colour is missing.
    template <typename FirstPixel>
    std::uint8_t indexOf(const Rgba& color, FirstPixel&& firstPixel) const {
        // Comes before the lookup, so that a fully transparent pixel passes even if the archive
        // lacks its colour. An alpha of 1 already goes by colour.
        if (color.alpha == 0) return 0;
        const auto found = index_.find(rgbKey(color));
        if (found == index_.end()) {
            Refusal refusal = atPixel(RefusalReason::ColorMissing, image_, firstPixel());
            refusal.shown = rgbOf(color);
            throw RefusedPicture(refusal);
        }
        return found->second;
    }

private:
    std::unordered_map<std::uint32_t, std::uint8_t> index_;
    const SourceImage& image_;
};

IndexedPicture remapColors(const SourceImage& image, const ColorTable& palette) {
    const ColorMap map(palette, image);
    IndexedPicture picture{image.width, image.height, {}};
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    picture.pixels.resize(pixels);
    if (image.indexed) {
        const IndexSet used = usedIndices(image);
        checkIndicesInPalette(image, used);
        std::array<std::uint8_t, chr::kPaletteEntries> mapped{};
        for (std::size_t i = 0; i < image.palette.size(); ++i) {
            // An unused entry may hold a colour the archive lacks without the picture being
            // refused.
            if (!used[i]) continue;
            // Each used entry is looked up once, and the pixels then go through the table. The
            // search for the pixel sits in a lambda because only a refusal needs it.
            mapped[i] = map.indexOf(image.palette[i], [&] { return firstUse(image, i); });
        }
        for (std::size_t p = 0; p < pixels; ++p) picture.pixels[p] = mapped[image.pixels[p]];
        return picture;
    }
    // Pictures mostly repeat the colour to their left.
    std::optional<std::pair<Rgba, std::uint8_t>> last;
    for (std::size_t p = 0; p < pixels; ++p) {
        const Rgba color = image.colorAt(p);
        if (!last || !(last->first == color)) {
            // A run of equal pixels costs one lookup. When the colour is missing, p is its first
            // pixel, as an earlier one would already have thrown.
            last.emplace(color, map.indexOf(color, [p] { return p; }));
        }
        picture.pixels[p] = last->second;
    }
    return picture;
}

}  // namespace

// Taking image by value lets keepIndices move the pixels out instead of copying them.
IndexedPicture matchColors(SourceImage image, const ColorTable& palette, bool remap) {
    return remap ? remapColors(image, palette) : keepIndices(std::move(image), palette);
}

ColorTable paletteOfImage(const SourceImage& image) {
    if (!image.indexed) refuse(RefusalReason::NoPaletteToGive);
    ColorTable palette{};
    // Relies on the image having no more colours than a ColorTable has entries.
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        const Rgba& c = image.palette[i];
        palette[i] = paletteEntryFromTColor(tColorFromRgb({c.red, c.green, c.blue}));
    }
    return palette;
}

}  // namespace vork
