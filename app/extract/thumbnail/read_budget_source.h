#pragma once
// A view of a source that reads at most a budget of bytes: past it the data
// reads as ended. Holes cost nothing and are reported as the source reports
// them, so a walk over a sparse file spends the budget on data alone. Not
// for sharing between threads.

#include "archive/byte_source.h"

#include <cstdint>

namespace vork {

class ReadBudgetSource final : public ByteSource {
public:
    ReadBudgetSource(const ByteSource& source, std::uint64_t budget)
        : source_(source), left_(budget) {}

    // As the source reads, cut short where the budget runs out.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override;
    std::uint64_t size() const override { return source_.size(); }
    Extent extentAt(std::uint64_t offset) const override { return source_.extentAt(offset); }

private:
    const ByteSource& source_;
    mutable std::uint64_t left_;
};

}  // namespace vork
