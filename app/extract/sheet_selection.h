#pragma once
// The pictures a contact sheet shows, handed out in number order.

#include "byte_source.h"
#include "picture.h"
#include "sheet.h"

#include <cstdint>
#include <optional>

namespace vork {

// The numbers of the selection (the counted run, every marked record with
// allMarkedRecords, or numbers) whose records hold a picture.
class SheetSelection {
public:
    SheetSelection(const ByteSource& archive, const SheetOptions& options);

    std::uint64_t count() const { return count_; }
    // One past the highest number the selection visits.
    std::uint64_t end() const { return end_; }

    // The next number holding a picture; nothing after the last.
    std::optional<std::uint32_t> next();

    // Safe from several threads at once.
    Picture assemble(std::uint32_t number) const;

private:
    bool holdsPicture(std::uint64_t number) const;

    const ByteSource& archive_;
    std::uint32_t tileCount_;
    std::uint64_t next_ = 0;
    std::uint64_t end_ = 0;
    std::uint64_t count_ = 0;
};

}  // namespace vork
