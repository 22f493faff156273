/*
 * Caps each request at the bytes left and charges only those the source returned; at zero,
 * requests become empty.
 */
#include "app/extract/thumbnail/read_budget_source.h"

#include <algorithm>

namespace vork {

std::size_t ReadBudgetSource::readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const {
    const std::size_t allowed = std::min<std::uint64_t>(dst.size(), left_);
    const std::size_t got = source_.readAt(offset, dst.first(allowed));
    left_ -= got;
    return got;
}

}  // namespace vork
