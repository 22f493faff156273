#pragma once
// The pictures a contact sheet shows, handed out in number order.

#include "app/extract/reading/picture_selection.h"
#include "app/extract/sheet/sheet_options.h"
#include "archive/archive_reader.h"
#include "archive/byte_source.h"
#include "archive/picture.h"

#include <cstdint>
#include <optional>

namespace vork {

// The numbers of the selection (the counted run, every marked record with
// allMarkedRecords, or numbers) whose records hold a picture. Records inside holes of
// the file are passed over without a read. When stop asks for it, the walks
// over records and tiles end early: the count and the pictures are then cut
// short.
class SheetSelection {
public:
    SheetSelection(const ByteSource& archive, const SheetOptions& options,
                   const StopRequest& stop = {});

    std::uint64_t count() const { return count_; }
    // One past the highest number the selection visits.
    std::uint64_t end() const { return end_; }

    // The next number holding a picture; nothing after the last.
    std::optional<std::uint32_t> next();

    // Safe from several threads at once.
    Picture assemble(std::uint32_t number) const;

private:
    SheetSelection(const ByteSource& archive, const PictureSelection& selection,
                   const StopRequest& stop);

    const ByteSource& archive_;
    const StopRequest stop_;
    std::uint32_t tileCount_;
    std::uint64_t end_ = 0;
    std::uint64_t count_ = 0;
    ImageTableReader table_;
};

}  // namespace vork
