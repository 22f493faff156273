// The page's view of the user's file: bytes as the file holds them, whatever
// slices the browser is asked for, and far fewer asks than reads.

#include "web/slice_source.h"

#include <gtest/gtest.h>

#include <numeric>

namespace vork {
namespace {

// A file of size bytes whose byte at offset o mixes its low, middle and high
// bits, so that a slice from the wrong place, 4 GiB off included, shows; it
// counts the asks.
struct PatternFile {
    std::uint64_t size;
    int asks = 0;

    static std::uint8_t byteAt(std::uint64_t offset) {
        return static_cast<std::uint8_t>(offset * 7 + (offset >> 16) + (offset >> 32) * 13);
    }
    SliceReader reader() {
        return [this](std::uint64_t offset, std::span<std::uint8_t> dst) {
            ++asks;
            std::size_t count = 0;
            for (; count < dst.size() && offset + count < size; ++count) {
                dst[count] = byteAt(offset + count);
            }
            return count;
        };
    }
};

TEST(SliceSource, ReadsGiveTheFileBytesAcrossBlocksAndAtTheEnd) {
    PatternFile file{3 * SliceSource::kBlockSize + 100};
    const SliceSource source(file.size, file.reader());
    struct Case {
        std::uint64_t offset;
        std::size_t length;
        std::size_t expected;
    };
    const Case cases[] = {
        {0, 4, 4},
        {SliceSource::kBlockSize - 3, 10, 10},  // across a block edge
        {2 * SliceSource::kBlockSize, SliceSource::kBlockSize + 500, SliceSource::kBlockSize + 100},
        {file.size - 50, 100, 50},  // cut by the end
        {file.size, 10, 0},
        {file.size + 1000, 10, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(c.length);
        ASSERT_EQ(source.readAt(c.offset, bytes), c.expected) << c.offset;
        for (std::size_t i = 0; i < c.expected; ++i) {
            ASSERT_EQ(bytes[i], PatternFile::byteAt(c.offset + i)) << c.offset << "+" << i;
        }
    }
}

TEST(SliceSource, OffsetsPast4GiBAreNotWrapped) {
    const std::uint64_t far = (std::uint64_t{5} << 32) + 12345;
    PatternFile file{far + 1000};
    const SliceSource source(file.size, file.reader());
    EXPECT_EQ(source.size(), far + 1000);
    std::vector<std::uint8_t> bytes(16);
    ASSERT_EQ(source.readAt(far, bytes), 16u);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], PatternFile::byteAt(far + i));
}

TEST(SliceSource, SmallReadsOfOneBlockAskTheFileOnce) {
    PatternFile file{4 * SliceSource::kBlockSize};
    const SliceSource source(file.size, file.reader());
    std::vector<std::uint8_t> record(12);
    for (std::uint64_t offset = 0; offset + 12 < SliceSource::kBlockSize; offset += 4096) {
        source.readAt(offset, record);
    }
    EXPECT_EQ(file.asks, 1);
    EXPECT_EQ(source.bytesFetched(), SliceSource::kBlockSize);
}

TEST(SliceSource, AWalkThroughTheFileAsksForSeveralBlocksAtOnce) {
    constexpr std::size_t kBlock = SliceSource::kBlockSize;
    PatternFile file{3 * SliceSource::kReadAheadBlocks * kBlock + 300};
    const SliceSource source(file.size, file.reader());
    std::vector<std::uint8_t> record(260);
    // One block for the first read, then runs of blocks, the last cut by the end.
    for (std::uint64_t offset = 0; offset + record.size() <= file.size; offset += 4096) {
        ASSERT_EQ(source.readAt(offset, record), record.size());
        for (std::size_t i = 0; i < record.size(); i += 37)
            ASSERT_EQ(record[i], PatternFile::byteAt(offset + i)) << offset;
    }
    EXPECT_EQ(file.asks, 1 + 3);
    EXPECT_EQ(source.bytesFetched(), file.size);
    // What was read ahead of the walk is not asked for again.
    const int asks = file.asks;
    ASSERT_EQ(source.readAt(file.size - 10, std::span(record).first(10)), 10u);
    EXPECT_EQ(file.asks, asks);
}

TEST(SliceSource, AFileThatGivesLessThanItHeldWhenOpenedThrowsWhileReadsPastItsEndAreShort) {
    constexpr std::size_t kBlock = SliceSource::kBlockSize;
    // The file held 3 blocks when opened; now it gives only its first
    // `left` bytes, or nothing at all, as a removed file does.
    struct Case {
        std::uint64_t left;
        std::uint64_t offset;
        std::size_t length;
    };
    const Case cases[] = {
        {0, 0, 10},                      // removed: the first read fails
        {kBlock + 10, 2 * kBlock, 100},  // cut short before the block read
        {kBlock + 10, kBlock, 100},      // the block read is cut
        {kBlock, 0, 2 * kBlock},         // a read larger than a block
    };
    for (const Case& c : cases) {
        PatternFile shorter{c.left};
        const SliceSource source(3 * kBlock, shorter.reader());
        std::vector<std::uint8_t> bytes(c.length);
        EXPECT_THROW(source.readAt(c.offset, bytes), FileUnreadable) << c.left << " " << c.offset;
    }
    PatternFile whole{3 * kBlock};
    const SliceSource source(whole.size, whole.reader());
    std::vector<std::uint8_t> bytes(100);
    EXPECT_EQ(source.readAt(whole.size - 10, bytes), 10u);
    EXPECT_EQ(source.readAt(whole.size + 10, bytes), 0u);
}

}  // namespace
}  // namespace vork
