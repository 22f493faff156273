#pragma once
// Picture numbers collected in any order and given back as runs of
// consecutive numbers, so that millions of them make a few lines. Safe to
// add to from several threads.

#include "number_range.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace vork {

class NumberRuns {
public:
    void add(std::uint32_t number);

    // The runs in ascending order, each as long as it can be.
    std::vector<NumberRange> runs() const;

private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, std::uint32_t> lastByFirst_;
};

}  // namespace vork
