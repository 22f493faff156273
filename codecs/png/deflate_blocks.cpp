/*
 * Walks a raw deflate stream block by block to find the bit range of its last block, decoding
 * Huffman codes only to know how far to move. findFinalBlock reads each block's three header bits,
 * then passes over a stored block by its length or a compressed one by its codes. One BitReader
 * carries the position through all the helpers. The fixed code tables are built once, when first
 * needed, and the dynamic ones again for each block that brings its own. A failed check, such as a
 * read past the end of data, throws through invalid().
 */
#include "codecs/png/deflate_blocks.h"

#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vork {
namespace {

// Also the largest length that fits the low four bits of a HuffmanTable entry.
constexpr int kMaxCodeBits = 15;
constexpr unsigned kEndOfBlock = 256;
constexpr unsigned kLiteralLengthSymbols = 288;
constexpr unsigned kDistanceSymbols = 32;

[[noreturn]] void invalid() { throw std::runtime_error("Invalid deflate stream"); }

// Eight bytes as one little-endian number, in a single load.
std::uint64_t loadU64Le(const std::uint8_t* p) {
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
}

// Bits in the order deflate packs them: from the least significant bit of
// each byte on.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::uint64_t position() const { return position_; }

    // The next count (<= 32) bits, the first in bit 0, without taking them;
    // bits past the end read as 0 (skip refuses to go there).
    std::uint32_t peek(int count) const {
        const std::size_t byte = position_ >> 3;
        std::uint64_t window = 0;
        if (byte + 8 <= data_.size()) {
            window = loadU64Le(data_.data() + byte);
        } else {
            // Fewer than eight bytes are left, so a full load would read outside the span.
            for (std::size_t i = 0; byte + i < data_.size(); ++i)
                window |= std::uint64_t{data_[byte + i]} << (8 * i);
        }
        // The shift drops up to 7 bits already taken, which leaves at least 57 of the 64, enough
        // for any count up to 32. At position 13 the window starts at byte 1 and is shifted by 5.
        return static_cast<std::uint32_t>((window >> (position_ & 7)) & ((1ULL << count) - 1));
    }

    void skip(std::uint64_t count) {
        // position_ never passes the end, so the subtraction cannot wrap, whereas adding a large
        // count to position_ could.
        if (count > data_.size() * 8 - position_) invalid();
        position_ += count;
    }

    std::uint32_t take(int count) {
        // Zeros that peek made up past the end do not reach the caller, because skip throws first.
        const std::uint32_t value = peek(count);
        skip(static_cast<std::uint64_t>(count));
        return value;
    }

    // The outer mask turns 8 into 0 when the position is already aligned; at position 13, 8 - 5 =
    // 3 bits lead to 16.
    void alignToByte() { skip((8 - (position_ & 7)) & 7); }

private:
    std::span<const std::uint8_t> data_;
    std::uint64_t position_ = 0;
};

// A canonical Huffman code as a table indexed by the next bits of the
// stream, as many as its longest code has: each entry holds the symbol whose
// code those bits start with, shifted left by 4, and the code's length (0
// where no code starts so). Entries are small and the table no larger than
// the code needs, so that it stays in the fastest cache.
class HuffmanTable {
public:
    // Takes each symbol's code length, 0 for an unused symbol and at most 15. Codes are numbered
    // from the shortest length up, and by symbol within a length. Lengths 2, 1, 2 give next[1] = 0
    // and next[2] = 2, so symbol 1 gets code 0, symbol 0 gets 10 and symbol 2 gets 11 in binary.
    void build(std::span<const std::uint8_t> lengths) {
        std::array<int, kMaxCodeBits + 1> count{};
        for (const std::uint8_t length : lengths) ++count[length];
        // Unused symbols take no code, so they must not push up the first code of length 1.
        count[0] = 0;
        std::array<std::uint32_t, kMaxCodeBits + 1> next{};
        // The codes still free at the current length. Some may remain at the end: their table
        // entries stay 0, and decode refuses them.
        int left = 1;
        bits_ = 1;
        for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
            left = 2 * left - count[bits];
            if (left < 0) invalid();  // more codes than the lengths allow
            next[bits] = static_cast<std::uint32_t>(2 * (next[bits - 1] + count[bits - 1]));
            if (count[bits] > 0) bits_ = bits;
        }
        const std::size_t size = std::size_t{1} << bits_;
        entries_.assign(size, 0);
        for (std::uint32_t symbol = 0; symbol < lengths.size(); ++symbol) {
            const int length = lengths[symbol];
            if (length == 0) continue;
            const std::uint32_t code = next[length]++;
            // A code arrives with its highest bit first, but peek puts the first bit in bit 0, so
            // the index needs the code reversed.
            std::uint32_t reversed = 0;
            for (int bit = 0; bit < length; ++bit)
                reversed |= ((code >> bit) & 1) << (length - 1 - bit);
            // The bits above a short code belong to what follows it, so each of their values gets
            // the same entry: with a 2-bit table, the 1-bit code 0 fills indices 0 and 2.
            for (std::size_t index = reversed; index < size; index += std::size_t{1} << length)
                entries_[index] =
                    static_cast<std::uint16_t>(symbol << 4 | static_cast<std::uint32_t>(length));
        }
    }

    unsigned decode(BitReader& in) const {
        // May look past the end of the stream when the last code is short; only the code's own
        // length is then skipped.
        const std::uint16_t entry = entries_[in.peek(bits_)];
        const unsigned length = entry & 15;
        if (length == 0) invalid();
        in.skip(length);
        return entry >> 4;
    }

private:
    int bits_ = 1;
    std::vector<std::uint16_t> entries_;
};

// For the length symbols 257 to 285: 265 to 268 have 1 extra bit, 281 to 284 have 5, and 285 has
// none.
int lengthExtraBits(unsigned symbol) {
    if (symbol < 265 || symbol == 285) return 0;
    return static_cast<int>((symbol - 261) / 4);
}

// Symbols 4 and 5 have 1 extra bit, 28 and 29 have 13.
int distanceExtraBits(unsigned symbol) { return symbol < 4 ? 0 : static_cast<int>(symbol / 2 - 1); }

struct BlockCodes {
    HuffmanTable literalLengths;
    HuffmanTable distances;
};

// Literal symbols 286 and 287 and distance symbols 30 and 31 get codes too, since the numbering of
// the others counts on them; skipCodes refuses them when they occur.
void buildFixedCodes(BlockCodes& codes) {
    std::array<std::uint8_t, kLiteralLengthSymbols> literalLengths{};
    for (unsigned symbol = 0; symbol < kLiteralLengthSymbols; ++symbol)
        literalLengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    std::array<std::uint8_t, kDistanceSymbols> distanceLengths{};
    distanceLengths.fill(5);
    codes.literalLengths.build(literalLengths);
    codes.distances.build(distanceLengths);
}

void readDynamicCodes(BitReader& in, BlockCodes& codes) {
    const unsigned literalCount = in.take(5) + 257;
    const unsigned distanceCount = in.take(5) + 1;
    const unsigned lengthCodeCount = in.take(4) + 4;
    if (literalCount > 286 || distanceCount > 30) invalid();
    static constexpr std::array<std::uint8_t, 19> kLengthCodeOrder{
        16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> lengthCodeLengths{};
    for (unsigned i = 0; i < lengthCodeCount; ++i)
        lengthCodeLengths[kLengthCodeOrder[i]] = static_cast<std::uint8_t>(in.take(3));
    HuffmanTable lengthCodes;
    lengthCodes.build(lengthCodeLengths);

    // Both sets of lengths share one list because a repeat may run from the literal lengths into
    // the distance lengths.
    std::vector<std::uint8_t> lengths;
    while (lengths.size() < literalCount + distanceCount) {
        const unsigned symbol = lengthCodes.decode(in);
        if (symbol < 16) {
            lengths.push_back(static_cast<std::uint8_t>(symbol));
            continue;
        }
        if (symbol == 16 && lengths.empty()) invalid();
        const std::uint8_t repeated = symbol == 16 ? lengths.back() : 0;
        // 16 repeats the previous length 3 to 6 times, 17 stands for 3 to 10 zeros and 18 for 11
        // to 138.
        const unsigned times = symbol == 16   ? 3 + in.take(2)
                               : symbol == 17 ? 3 + in.take(3)
                                              : 11 + in.take(7);
        if (lengths.size() + times > literalCount + distanceCount) invalid();
        lengths.insert(lengths.end(), times, repeated);
    }
    // A block without this code could not end. The index is in range, as literalCount is at least
    // 257.
    if (lengths[kEndOfBlock] == 0) invalid();
    codes.literalLengths.build(std::span(lengths).first(literalCount));
    codes.distances.build(std::span(lengths).subspan(literalCount));
}

// Passes over the codes of a compressed block up to its end-of-block code.
void skipCodes(BitReader& in, const BlockCodes& codes) {
    for (;;) {
        const unsigned symbol = codes.literalLengths.decode(in);
        if (symbol < kEndOfBlock) continue;
        if (symbol == kEndOfBlock) return;
        if (symbol > 285) invalid();
        in.skip(static_cast<std::uint64_t>(lengthExtraBits(symbol)));
        const unsigned distance = codes.distances.decode(in);
        if (distance > 29) invalid();
        in.skip(static_cast<std::uint64_t>(distanceExtraBits(distance)));
    }
}

void skipStoredBlock(BitReader& in) {
    // The length starts on a byte boundary, and its complement follows as a check.
    in.alignToByte();
    const std::uint32_t length = in.take(16);
    if ((in.take(16) ^ 0xFFFF) != length) invalid();
    in.skip(std::uint64_t{length} * 8);
}

}  // namespace

FinalBlock findFinalBlock(std::span<const std::uint8_t> data) {
    BitReader in(data);
    BlockCodes fixedCodes;
    BlockCodes dynamicCodes;
    bool fixedBuilt = false;
    for (;;) {
        // Taken before the header is read, so that startBit points at the final-block mark itself.
        const std::uint64_t start = in.position();
        const bool final = in.take(1) == 1;
        switch (in.take(2)) {
            case 0:
                skipStoredBlock(in);
                break;
            case 1:
                if (!fixedBuilt) buildFixedCodes(fixedCodes);
                fixedBuilt = true;
                skipCodes(in, fixedCodes);
                break;
            case 2:
                readDynamicCodes(in, dynamicCodes);
                skipCodes(in, dynamicCodes);
                break;
            default:
                invalid();
        }
        if (final) return {start, in.position()};
    }
}

}  // namespace vork
