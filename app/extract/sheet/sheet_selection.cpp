/*
 * Walks the records of a selection in number order and assembles the pictures they hold.
 * Construction settles the range and the count first, then places a separate table reader at the
 * start, so counting uses up nothing that next() will return. The caller passes the numbers from
 * next() to assemble().
 */
#include "app/extract/sheet/sheet_selection.h"

#include "app/extract/reading/picture_selection.h"

namespace vork {

SheetSelection::SheetSelection(const ByteSource& archive, const SheetOptions& options,
                               const StopRequest& stop)
    : SheetSelection(
          archive, selectPictures(archive, options.allMarkedRecords, options.numbers, stop), stop) {
}

// The initializers run in the order the members are declared in the class, not as listed here.
SheetSelection::SheetSelection(const ByteSource& archive, const PictureSelection& selection,
                               const StopRequest& stop)
    : archive_(archive),
      stop_(stop),
      tileCount_(readTileCount(archive).value_or(0)),
      end_(selection.end),
      // Numbers asked for may hold no picture; every other selection counted
      // exactly the marked records it visits.
      count_(selection.reportNumbersWithoutPicture
                 ? countMarkedRecords(archive, selection.first, selection.end, stop)
                 : selection.expected),
      table_(archive, selection.first, stop) {}

std::optional<std::uint32_t> SheetSelection::next() {
    while (const auto entry = table_.next()) {
        // Entries come in rising order, so the first one at or past end_ finishes the walk, and
        // later calls stop here too.
        if (entry->number >= end_) break;
        if (entry->record.holdsPicture()) return entry->number;
    }
    return std::nullopt;
}

// Reads the record anew and leaves table_ alone, so it does not disturb the walk of next().
Picture SheetSelection::assemble(std::uint32_t number) const {
    return assemblePicture(archive_, readImageRecord(archive_, tileCount_, number), stop_);
}

}  // namespace vork
