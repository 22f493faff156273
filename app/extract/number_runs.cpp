/*
 * Keeps disjoint runs in a map from first to last number and merges neighbours on every add, all
 * under one mutex.
 */
#include "number_runs.h"

namespace vork {

void NumberRuns::add(std::uint32_t number) {
    const std::lock_guard lock(mutex_);
    // The run after number; the one before it is the only run that can contain number or end just
    // below it.
    auto next = lastByFirst_.upper_bound(number);
    if (next != lastByFirst_.begin()) {
        const auto previous = std::prev(next);
        if (previous->second >= number) return;
        if (previous->second + 1 == number) {
            previous->second = number;
            // The number closes a gap: adding 6 to 3-5 and 7-9 leaves 3-9.
            if (next != lastByFirst_.end() && next->first == number + 1) {
                previous->second = next->second;
                lastByFirst_.erase(next);
            }
            return;
        }
    }
    if (next != lastByFirst_.end() && next->first == number + 1) {
        const std::uint32_t last = next->second;
        // The first number is the map key, so extending a run downwards means replacing its entry.
        lastByFirst_.erase(next);
        lastByFirst_.emplace(number, last);
        return;
    }
    lastByFirst_.emplace(number, number);
}

std::vector<NumberRange> NumberRuns::runs() const {
    const std::lock_guard lock(mutex_);
    std::vector<NumberRange> result;
    for (const auto& [first, last] : lastByFirst_) result.push_back({first, last});
    return result;
}

}  // namespace vork
