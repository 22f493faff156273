// A worker's cached view reads exactly what the archive holds: within a page,
// across two pages, past the cached pages, and short at the end of the file.

#include "page_cached_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vork {
namespace {

TEST(PageCachedSourceTest, ReadsWhatTheSourceHoldsWhereverAReadFalls) {
    std::vector<std::uint8_t> bytes(5 * 4096 + 100);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 4096);
    const MemorySource source(bytes);
    const PageCachedSource cached(source);

    struct Read {
        std::uint64_t offset;
        std::size_t length;
        std::size_t expected;
    };
    // Pages 0, 1 and 4 cached, then page 0 again after 2 and 3 pushed it out.
    for (const Read& read : std::vector<Read>{{8, 4, 4},
                                              {4090, 12, 12},
                                              {20480 + 50, 100, 50},
                                              {4096 * 2, 4096, 4096},
                                              {4096 * 3 + 7, 1, 1},
                                              {0, 4096, 4096},
                                              {100, 20000, 20000},
                                              {bytes.size(), 4, 0},
                                              {bytes.size() + 5000, 4, 0}}) {
        std::vector<std::uint8_t> got(read.length, 0xEE);
        ASSERT_EQ(cached.readAt(read.offset, got), read.expected) << read.offset;
        got.resize(read.expected);
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(
                                              std::min<std::uint64_t>(read.offset, bytes.size()));
        EXPECT_EQ(
            got, std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(read.expected)))
            << read.offset;
    }
}

}  // namespace
}  // namespace vork
