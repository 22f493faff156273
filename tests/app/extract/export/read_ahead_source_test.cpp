// A worker's view of an archive reads exactly what the archive holds, and
// reads it in few pieces: small reads from cached pages, a walk along
// consecutive tile runs from a window read ahead.

#include "app/extract/export/read_ahead_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vork {
namespace {

std::vector<std::uint8_t> patternBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 4096);
    return bytes;
}

std::vector<std::uint8_t> expectedAt(const std::vector<std::uint8_t>& bytes, std::uint64_t offset,
                                     std::size_t length) {
    const auto from = std::min<std::uint64_t>(offset, bytes.size());
    const auto to = std::min<std::uint64_t>(offset + length, bytes.size());
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Counts the reads that reach the file and notes how far they reach.
class CountingSource final : public ByteSource {
public:
    explicit CountingSource(const std::vector<std::uint8_t>& bytes) : memory_(bytes) {}
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> dst) const override {
        ++reads;
        furthestEnd = std::max(furthestEnd, offset + dst.size());
        return memory_.readAt(offset, dst);
    }
    std::uint64_t size() const override { return memory_.size(); }

    mutable int reads = 0;
    mutable std::uint64_t furthestEnd = 0;  // one past the last byte asked for

private:
    MemorySource memory_;
};

TEST(ReadAheadSourceTest, ReadsWhatTheSourceHoldsWhereverAReadFalls) {
    const auto bytes = patternBytes(5 * 4096 + 100);
    const MemorySource source(bytes);
    const ReadAheadSource cached(source);

    struct Read {
        std::uint64_t offset;
        std::size_t length;
    };
    // Pages 0, 1 and 4 cached, then page 0 again after 2 and 3 pushed it out.
    for (const Read& read : std::vector<Read>{{8, 4},
                                              {4090, 12},
                                              {20480 + 50, 100},
                                              {4096 * 2, 4096},
                                              {4096 * 3 + 7, 1},
                                              {0, 4096},
                                              {100, 20000},
                                              {bytes.size(), 4},
                                              {bytes.size() + 5000, 4}}) {
        std::vector<std::uint8_t> got(read.length, 0xEE);
        got.resize(cached.readAt(read.offset, got));
        EXPECT_EQ(got, expectedAt(bytes, read.offset, read.length)) << read.offset;
    }
}

TEST(ReadAheadSourceTest, AWalkAlongConsecutiveRunsCostsOneReadPerWindow) {
    const auto bytes = patternBytes(600 * 1024);
    const CountingSource source(bytes);
    const ReadAheadSource view(source);
    std::vector<std::uint8_t> storage;

    struct View {
        std::uint64_t offset;
        std::size_t length;
        int readsAfter;
    };
    const std::size_t run = 16640;  // 64 tiles
    const std::uint64_t walk = 1000 + run;
    for (const View& step :
         std::vector<View>{{1000, run, 1},                     // the first of a walk reads itself
                           {walk, run, 2},                     // the second reads 256 KiB ahead
                           {walk + run, run, 2},               // the rest come out of the window
                           {walk + 14 * run, run, 2},          // skipping ahead inside the window
                           {walk + 15 * run, run, 3},          // past the window: the next one
                           {100, 200, 4},                      // elsewhere: only itself
                           {bytes.size() - 50, run, 5},        // the end of the file reads short
                           {bytes.size() - 50 + run, run, 6},  // and past it nothing
                           {50, 300 * 1024, 7}}) {             // larger than the window
        const auto got = view.view(step.offset, step.length, storage);
        EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end()),
                  expectedAt(bytes, step.offset, step.length))
            << step.offset;
        EXPECT_EQ(source.reads, step.readsAfter) << step.offset;
    }
}

TEST(ReadAheadSourceTest, ReadsAheadNoFurtherThanTheLimit) {
    const auto bytes = patternBytes(600 * 1024);
    const CountingSource source(bytes);
    ReadAheadSource view(source);
    std::vector<std::uint8_t> storage;
    const std::size_t run = 16640;
    view.limitReadAhead(3 * run);

    view.view(0, run, storage);
    view.view(run, run, storage);  // reads ahead up to the limit only
    EXPECT_EQ(source.furthestEnd, 3 * run);
    view.view(2 * run, run, storage);
    EXPECT_EQ(source.reads, 2);
    const auto past = view.view(3 * run, run, storage);  // past the limit: itself
    EXPECT_EQ(source.reads, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(past.begin(), past.end()), expectedAt(bytes, 3 * run, run));
    view.view(4 * run, run, storage);
    EXPECT_EQ(source.reads, 4);
}

}  // namespace
}  // namespace vork
