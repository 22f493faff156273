/*
 * Fits a picture's pixels to the indices of an archive palette, or refuses the picture with an
 * error that names the file and usually a pixel. matchColors either keeps the indices of an
 * indexed picture, once the colours behind them agree with the archive's, or looks each colour up
 * in the palette and writes the index found there. Both ways first mark the indices an indexed
 * picture uses where they need them, so that palette entries no pixel shows cannot cause a
 * refusal. paletteOfImage goes the other way and turns a picture's own palette into one for an
 * archive.
 */
#include "pack/picture_colors.h"

#include "color.h"
#include "shown_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace vork {
namespace {

std::string hexColor(const Rgba& color) { return rrggbbText({color.red, color.green, color.blue}); }

std::string hexColor(PaletteEntry entry) { return rrggbbText(rgbOfPaletteEntry(entry)); }

// A colour as a number, its alpha left out.
PaletteEntry rgbKey(const Rgba& color) {
    return paletteEntryFromRgb({color.red, color.green, color.blue});
}

std::string pixelText(const SourceImage& image, std::size_t pixel) {
    const auto width = static_cast<std::size_t>(image.width);
    return "column " + std::to_string(pixel % width) + ", row " + std::to_string(pixel / width);
}

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
    throw std::runtime_error(quotedFileName(path) + " " + why);
}

// Colour -> the lowest archive index showing it.
std::unordered_map<std::uint32_t, std::uint8_t> indexByColor(const ColorTable& palette) {
    // Runs from the last entry down so that a lower index overwrites a higher one of the same
    // colour: with black at 5 and at 0, 5 is stored first and 0 replaces it. The keys are made
    // with paletteEntryFromRgb, as in rgbKey, so that both sides of a lookup compare alike.
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    for (int i = chr::kPaletteEntries - 1; i >= 0; --i) {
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
    // For an index that no pixel has, this would be the pixel count, which is no pixel; callers
    // ask only for indices marked as used.
    return static_cast<std::size_t>(std::find(image.pixels.begin(), image.pixels.end(), index) -
                                    image.pixels.begin());
}

// Indices past the image's own palette stand for no colour.
void checkIndicesInPalette(const SourceImage& image, const std::string& path,
                           const IndexSet& used) {
    // Starts at the first index the palette lacks: with 16 colours, 16 and up must be unused, and
    // with a full palette the loop does not run. Code that reads image.palette by a used index
    // relies on this check having passed.
    for (std::size_t i = image.palette.size(); i < chr::kPaletteEntries; ++i) {
        if (!used[i]) continue;
        refuse(path, "uses index " + std::to_string(i) + " at " +
                         pixelText(image, firstUse(image, i)) + ", past its palette of " +
                         std::to_string(image.palette.size()) + " colours");
    }
}

// Whether --remap would take the picture: every colour it uses is one of
// the palette's.
bool colorsAllInPalette(const SourceImage& image, const IndexSet& used, const ColorTable& palette) {
    // Reads image.palette at each used index, so checkIndicesInPalette must have passed before.
    const auto index = indexByColor(palette);
    for (int i = 0; i < chr::kPaletteEntries; ++i) {
        if (used[i] && !index.count(rgbKey(image.palette[i]))) return false;
    }
    return true;
}

// Index 0 is left out, so it may have any colour. A palette shorter than the archive's gives
// false, which only sends the picture on to the check of its pixels.
bool sameColorsFromOne(const SourceImage& image, const ColorTable& palette) {
    if (image.palette.size() < chr::kPaletteEntries) return false;
    for (int i = 1; i < chr::kPaletteEntries; ++i) {
        if (rgbKey(image.palette[i]) != paletteEntryFromRgb(rgbOfPaletteEntry(palette[i]))) {
            return false;
        }
    }
    return true;
}

IndexedPicture keepIndices(SourceImage&& image, const ColorTable& palette,
                           const std::string& path) {
    if (!image.indexed) {
        refuse(path,
               "is a truecolour picture; save it in indexed mode with the archive's palette, or "
               "give --remap to map its colours to the palette");
    }
    // A picture whose palette shows every index but 0 as the archive does,
    // as the export writes it, needs no look at its pixels.
    if (sameColorsFromOne(image, palette))
        return {image.width, image.height, std::move(image.pixels)};
    // This order matters: the loop below reads image.palette at used indices, and the check in
    // between makes sure that these entries exist.
    const IndexSet used = usedIndices(image);
    checkIndicesInPalette(image, path, used);
    // Starts at 1, as index 0 is kept whatever colour the picture gives it. An entry that differs
    // but that no pixel uses is passed over.
    for (int i = 1; i < chr::kPaletteEntries; ++i) {
        if (!used[i]) continue;
        const Rgba& own = image.palette[i];
        if (rgbKey(own) != paletteEntryFromRgb(rgbOfPaletteEntry(palette[i]))) {
            const std::string hint =
                colorsAllInPalette(image, used, palette)
                    ? "; its colours are all in the archive's palette in another order, and "
                      "--remap maps each to the archive's index"
                    : "";
            refuse(path, "shows index " + std::to_string(i) + " as " + hexColor(own) +
                             " (first at " + pixelText(image, firstUse(image, i)) +
                             "), but the archive's palette has " + hexColor(palette[i]) + " there" +
                             hint);
        }
    }
    return {image.width, image.height, std::move(image.pixels)};
}

// Looks up archive indices for the colours of one picture. It holds references to the image and
// the path, which must outlive it; the colour table is its own and is built once.
class ColorMap {
public:
    ColorMap(const ColorTable& palette, const SourceImage& image, const std::string& path)
        : index_(indexByColor(palette)), image_(image), path_(path) {}

    // firstPixel() gives the pixel to name when the colour is missing.
    template <typename FirstPixel>
    std::uint8_t indexOf(const Rgba& color, FirstPixel&& firstPixel) const {
        // Full transparency goes to index 0 whatever the red, green and blue are, so such a colour
        // need not be in the palette. Any other alpha, even 1, is ignored and the colour must be
        // found.
        if (color.alpha == 0) return 0;
        const auto found = index_.find(rgbKey(color));
        if (found == index_.end()) {
            refuse(path_, "shows " + hexColor(color) + " at " + pixelText(image_, firstPixel()) +
                              ", a colour the archive's palette lacks");
        }
        return found->second;
    }

private:
    std::unordered_map<std::uint32_t, std::uint8_t> index_;
    const SourceImage& image_;
    const std::string& path_;
};

IndexedPicture remapColors(const SourceImage& image, const ColorTable& palette,
                           const std::string& path) {
    const ColorMap map(palette, image, path);
    IndexedPicture picture{image.width, image.height, {}};
    // The width is widened before the multiplication, so the product is not formed in int.
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    picture.pixels.resize(pixels);
    if (image.indexed) {
        const IndexSet used = usedIndices(image);
        checkIndicesInPalette(image, path, used);
        // An indexed picture needs one lookup for each palette entry in use, not one for each
        // pixel. Entries not in use stay 0 here and are never read, since no pixel has their
        // index; their colours may be missing from the archive.
        std::array<std::uint8_t, chr::kPaletteEntries> mapped{};
        for (std::size_t i = 0; i < image.palette.size(); ++i) {
            if (!used[i]) continue;
            mapped[i] = map.indexOf(image.palette[i], [&] { return firstUse(image, i); });
        }
        for (std::size_t p = 0; p < pixels; ++p) picture.pixels[p] = mapped[image.pixels[p]];
        return picture;
    }
    // Pictures mostly repeat the colour to their left.
    std::optional<std::pair<Rgba, std::uint8_t>> last;
    // Goes through the pixels in order and stops at the first missing colour, so p itself is the
    // first pixel to show it. The lookup is done again only when the colour changes: a row of red,
    // red, blue takes two.
    for (std::size_t p = 0; p < pixels; ++p) {
        const Rgba color = image.colorAt(p);
        if (!last || !(last->first == color)) {
            last.emplace(color, map.indexOf(color, [p] { return p; }));
        }
        picture.pixels[p] = last->second;
    }
    return picture;
}

}  // namespace

IndexedPicture matchColors(SourceImage image, const ColorTable& palette, bool remap,
                           const std::string& path) {
    // Keeping the indices moves the pixels out of image, which is this function's own copy;
    // remapping only reads it and fills a new buffer.
    return remap ? remapColors(image, palette, path) : keepIndices(std::move(image), palette, path);
}

ColorTable paletteOfImage(const SourceImage& image, const std::string& path) {
    if (!image.indexed) {
        refuse(path,
               "is a truecolour picture and has no palette to give the archive; give "
               "--palette");
    }
    // Starts as zeros, so a picture with 16 colours leaves entries 16 and up at 0. The loop writes
    // at the picture's own indices and needs its palette to be no longer than the archive's.
    ColorTable palette{};
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        const Rgba& c = image.palette[i];
        palette[i] = paletteEntryFromTColor(tColorFromRgb({c.red, c.green, c.blue}));
    }
    return palette;
}

}  // namespace vork
