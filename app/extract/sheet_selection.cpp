/*
 * Hands out the numbers in a selected range whose records hold a picture. The constructor reads
 * each record in the range once to count them; next() then reads them again as it moves next_
 * towards end_, and assemble() builds a picture for a number it returned.
 */
#include "sheet_selection.h"

#include "archive_reader.h"
#include "options.h"
#include "picture_selection.h"

namespace vork {

SheetSelection::SheetSelection(const ByteSource& archive, const SheetOptions& options)
    : archive_(archive), tileCount_(readTileCount(archive).value_or(0)) {
    ExportOptions asked;
    asked.allMarkedRecords = options.allMarkedRecords;
    asked.numbers = options.numbers;
    const PictureSelection selection = selectPictures(archive, asked);
    next_ = selection.first;
    end_ = selection.end;
    // Uses its own index, so next_ still stands at the first number afterwards.
    for (std::uint64_t n = next_; n < end_; ++n) count_ += holdsPicture(n) ? 1 : 0;
}

std::optional<std::uint32_t> SheetSelection::next() {
    while (next_ < end_ && !holdsPicture(next_)) ++next_;
    if (next_ == end_) return std::nullopt;
    // Steps past the number returned, so the next call starts behind it.
    return static_cast<std::uint32_t>(next_++);
}

Picture SheetSelection::assemble(std::uint32_t number) const {
    return assemblePicture(archive_, readImageRecord(archive_, tileCount_, number));
}

bool SheetSelection::holdsPicture(std::uint64_t number) const {
    return readImageRecord(archive_, tileCount_, static_cast<std::uint32_t>(number)).holdsPicture();
}

}  // namespace vork
