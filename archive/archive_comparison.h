#pragma once
// What two archives show differently: how many pictures they count, the
// palette colours, and each number whose picture differs in size, in pixels
// or in the colours its pixels show. Record bytes do not matter: two
// archives whose tiles lie elsewhere show the same when every picture
// renders alike.

#include "archive/archive_reader.h"
#include "archive/byte_source.h"
#include "archive/color.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vork {

enum class PictureChange {
    OnlyInFirst,   // the number shows a picture in the first archive alone
    OnlyInSecond,  // in the second alone
    Size,
    Pixels,  // same size, some palette index differs
    Colors,  // same indices, some index the picture uses has another colour
};

struct PictureDifference {
    std::uint32_t number = 0;
    PictureChange change = PictureChange::Size;
    bool operator==(const PictureDifference&) const = default;
};

struct PaletteDifference {
    int index = 0;
    Rgb first;
    Rgb second;
};

struct ArchiveComparison {
    std::int32_t firstCount = 0;  // the counted run of each
    std::int32_t secondCount = 0;
    std::optional<ArchiveCut> firstCut;  // where each ends, if cut short
    std::optional<ArchiveCut> secondCut;
    std::vector<PaletteDifference> palette;   // entries whose colour differs, in order
    std::vector<PictureDifference> pictures;  // in number order

    bool same() const { return firstCount == secondCount && palette.empty() && pictures.empty(); }
};

// Compares the numbers each archive counts, or with hidden every record up
// to the end of either file, a number showing a picture where its record
// carries the marker; the records in the holes of a sparse file are passed
// over unread, so that this costs what the files hold. A file cut short
// before its image table is reported where it ends. Pictures are rendered as
// the export renders them, with the palette over zeros where the file cuts
// it short; colours are compared as red, green and blue (the fourth byte of
// an entry shows nowhere). Never throws but for lack of memory.
ArchiveComparison compareArchives(const ByteSource& first, const ByteSource& second, bool hidden);

}  // namespace vork
