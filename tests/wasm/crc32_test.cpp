/*
 * Holds crc32 to fixed check values and to a plain sum that shifts out one bit at a time, over
 * slices of one buffer.
 */
#include "codecs/crc32.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace vork {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    // A view, not a copy: the text must outlive the span.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Crc32, TheCheckValuesOfZipsCrc) {
    struct Case {
        std::string_view text;
        std::uint32_t crc;
    };
    for (const Case& c : {Case{"", 0}, Case{"a", 0xE8B7BE43}, Case{"123456789", 0xCBF43926},
                          Case{"The quick brown fox jumps over the lazy dog", 0x414FA339}}) {
        EXPECT_EQ(crc32(bytesOf(c.text)), c.crc) << c.text;
    }
}

// Eight bytes at a time and one at a time must agree at every length and
// alignment.
TEST(Crc32, EveryLengthAgreesWithTheBytewiseSum) {
    std::vector<std::uint8_t> bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const auto bytewise = [](std::span<const std::uint8_t> data) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const std::uint8_t b : data) {
            crc ^= b;
            // Low bit first: 0xEDB88320 is the CRC-32 polynomial with its bits reversed, so the
            // sum shifts right.
            for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
        return crc ^ 0xFFFFFFFFu;
    };
    // Starts 0 to 7 meet each offset within eight bytes; lengths run from 0 to 100 - start, so the
    // longest slice ends with the buffer.
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t length = 0; start + length <= bytes.size(); ++length) {
            const std::span<const std::uint8_t> piece(bytes.data() + start, length);
            ASSERT_EQ(crc32(piece), bytewise(piece)) << start << "+" << length;
        }
    }
}

}  // namespace
}  // namespace vork
