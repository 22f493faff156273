// The PNG writer read back by independent decoders: its zlib stream made of
// separately compressed pieces through libdeflate's decompressor, its images
// through libpng, whatever bands the rows come in.

#include "codecs/png/deflate_blocks.h"
#include "codecs/png/png_chunks.h"
#include "codecs/png/png_writer.h"
#include "codecs/png/zlib_stream.h"
#include "tests/support/archive_fixtures.h"
#include "tests/support/decoded_image.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace vork {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Data of each kind deflate treats differently: nothing, short text (one
// fixed-code block), long runs (dynamic blocks), noise (stored blocks) and
// pieces of all of them, long enough for several blocks.
Bytes sampleData(const std::string& kind) {
    // A kind that matches no branch, such as "empty", gives no bytes. The noise comes from a fixed
    // seed, so the data is the same on every run.
    Bytes data;
    std::uint32_t state = 2463534242u;
    const auto noise = [&state] {
        // An xorshift step. The state must start from something other than zero, since zero would
        // stay zero for ever.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<std::uint8_t>(state);
    };
    if (kind == "text") {
        const std::string text = "a picture of sixteen tiles, a picture of sixteen tiles";
        data.assign(text.begin(), text.end());
    } else if (kind == "runs") {
        // Runs of 4096 equal bytes whose value goes round from 0 to 6.
        for (int i = 0; i < 3'000'000; ++i) data.push_back(static_cast<std::uint8_t>(i / 4096 % 7));
    } else if (kind == "noise") {
        for (int i = 0; i < 400'000; ++i) data.push_back(noise());
    } else if (kind == "mixed") {
        // Stretches of 100,000 bytes take turns, first a ramp from 0 to 83 that repeats every 251
        // bytes, then noise.
        for (int i = 0; i < 2'000'000; ++i)
            data.push_back(i / 100'000 % 2 ? noise() : static_cast<std::uint8_t>(i % 251 / 3));
    }
    return data;
}

// Feeds the data to one ZlibStream in pieces and marks the last. With 2,000,000 bytes and pieces
// of 1,048,576 the second piece holds 951,424 and carries the mark. pieceSize must not be zero, or
// the offset would never advance.
Bytes joinedStream(const Bytes& data, std::size_t pieceSize, int level) {
    ZlibStream stream(level);
    Bytes out;
    std::size_t offset = 0;
    // The test comes after the body so that empty data still makes one append, with the last mark
    // set; a stream never given it would have no end.
    do {
        const std::size_t size = std::min(pieceSize, data.size() - offset);
        stream.append(std::span(data).subspan(offset, size), offset + size == data.size(), out);
        offset += size;
    } while (offset < data.size());
    return out;
}

// Decompresses a zlib stream that must fill exactly expectedSize bytes and
// end exactly where stream ends.
Bytes inflate(const Bytes& stream, std::size_t expectedSize) {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    Bytes out(expectedSize);
    std::size_t consumed = 0;
    std::size_t produced = 0;
    // The variant that reports sizes is used because it tells how much input was consumed, so
    // bytes left after the stream's end are noticed.
    const libdeflate_result result = libdeflate_zlib_decompress_ex(
        decompressor, stream.data(), stream.size(), out.data(), out.size(), &consumed, &produced);
    libdeflate_free_decompressor(decompressor);
    EXPECT_EQ(result, LIBDEFLATE_SUCCESS);
    EXPECT_EQ(consumed, stream.size());
    // Given a place for the produced size, libdeflate also accepts a stream that yields less than
    // out can hold. Shortening the result lets the caller's comparison show that.
    out.resize(produced);
    return out;
}

TEST(ZlibStream, PiecesOfAnySizeJoinIntoOneStreamOfTheWholeData) {
    for (const std::string kind : {"empty", "text", "runs", "noise", "mixed"}) {
        const Bytes data = sampleData(kind);
        // The middle size is just above 65,535, the most one stored block can hold, so a full
        // piece of noise needs more than one block.
        for (const std::size_t pieceSize :
             {std::size_t{1000}, std::size_t{65'543}, std::size_t{1} << 20}) {
            for (const int level : {1, 4, 12}) {
                SCOPED_TRACE(kind + ", pieces of " + std::to_string(pieceSize) + ", level " +
                             std::to_string(level));
                // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
                EXPECT_TRUE(inflate(joinedStream(data, pieceSize, level), data.size()) == data);
            }
        }
    }
}

TEST(ZlibStream, OnePieceIsLibdeflatesOwnZlibStream) {
    for (const std::string kind : {"empty", "text", "runs", "noise"}) {
        const Bytes data = sampleData(kind);
        for (const int level : {1, 4, 6, 7, 9, 12}) {
            SCOPED_TRACE(kind + ", level " + std::to_string(level));
            libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
            Bytes expected(libdeflate_zlib_compress_bound(compressor, data.size()));
            expected.resize(libdeflate_zlib_compress(compressor, data.data(), data.size(),
                                                     expected.data(), expected.size()));
            libdeflate_free_compressor(compressor);
            // A piece size one above the data's length puts everything in a single append and is
            // not zero for empty data either.
            EXPECT_TRUE(joinedStream(data, data.size() + 1, level) == expected);
        }
    }
}

TEST(FinalBlock, AStreamCutShortOrOfAReservedBlockTypeIsRefused) {
    const Bytes data = sampleData("mixed");
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    Bytes stream(libdeflate_deflate_compress_bound(compressor, data.size()));
    // This is bare deflate data, without zlib's header and checksum, which is the form
    // findFinalBlock is given here. The buffer starts at the compressor's upper bound and shrinks
    // to what was written.
    stream.resize(libdeflate_deflate_compress(compressor, data.data(), data.size(), stream.data(),
                                              stream.size()));
    libdeflate_free_compressor(compressor);
    const FinalBlock whole = findFinalBlock(stream);
    // A start after bit 0 proves that the sample has blocks before the final one, so the search
    // had to pass over them.
    EXPECT_GT(whole.startBit, 0u);
    // Blocks end at a bit, not at a byte, so the end is rounded up: an end at bit 17 would mean
    // three bytes.
    EXPECT_EQ((whole.endBit + 7) / 8, stream.size());

    // The cuts leave nothing, a single byte, half the stream, and all but its last byte, where the
    // final block has begun but cannot end.
    for (const std::size_t cut :
         {std::size_t{0}, std::size_t{1}, stream.size() / 2, stream.size() - 1}) {
        EXPECT_THROW(findFinalBlock(std::span(stream).first(cut)), std::runtime_error) << cut;
    }
    const Bytes reserved = {0x07};  // final block of type 3
    EXPECT_THROW(findFinalBlock(reserved), std::runtime_error);
}

// An image whose rows suit each filter somewhere: flat runs, gradients
// across and down, and noise.
Bytes patternPixels(int width, int height, int channels) {
    Bytes pixels;
    std::uint32_t state = 88172645u;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            for (int channel = 0; channel < channels; ++channel) {
                state = state * 1664525u + 1013904223u;
                // Divides the image into fields 53 pixels wide and 37 rows high that go through
                // the four patterns along both axes. A one-pixel image sees just the flat 200. The
                // gradients wrap at 256: column 86 gives 258, stored as 2.
                const int region = (row / 37 + column / 53) % 4;
                const int value = region == 0   ? 200
                                  : region == 1 ? column * 3 + channel
                                  : region == 2 ? row + channel * 40
                                                : static_cast<int>(state >> 24);
                pixels.push_back(static_cast<std::uint8_t>(value));
            }
        }
    }
    return pixels;
}

struct WriterCase {
    const char* name;
    int width, height;
    bool withAlpha;
    int band;  // rows added at a time
};

void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

class PngWriterTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(PngWriterTest, LibpngReadsBackEveryPixelAndTheImageDataIsOneZlibStream) {
    const WriterCase& c = GetParam();
    const int channels = c.withAlpha ? 4 : 3;
    const Bytes pixels = patternPixels(c.width, c.height, channels);
    const std::size_t rowBytes = static_cast<std::size_t>(c.width) * channels;
    PngWriter writer({.width = c.width,
                      .height = c.height,
                      .pixels = c.withAlpha ? PngPixels::Rgba : PngPixels::Rgb,
                      .compressionLevel = 4});
    Bytes file;
    for (int row = 0; row < c.height; row += c.band) {
        // The last band may be shorter: 1100 rows in bands of 130 make eight full bands and one of
        // 60, and 1000 rows in bands of 333 end with a single row.
        writer.addRows(pixels.data() + row * rowBytes, rowBytes, std::min(c.band, c.height - row));
        file.insert(file.end(), writer.bytes().begin(), writer.bytes().end());
        // The writer adds its output to this buffer and leaves emptying it to the caller. Without
        // the clear, bytes already taken would go into the file again.
        writer.bytes().clear();
    }
    // Comes after the last row, and the buffer has to be collected once more afterwards, because
    // finishing writes what is still outstanding.
    writer.finish();
    file.insert(file.end(), writer.bytes().begin(), writer.bytes().end());

    // The offset is 8 bytes of signature, 8 of chunk length and type, 4 each of width and height,
    // and 1 of bit depth. Type 6 is RGB with alpha, type 2 RGB.
    EXPECT_EQ(file[25], c.withAlpha ? 6 : 2);  // IHDR's colour type
    Bytes imageData;
    // Walks the chunks from behind the signature. Each takes 12 bytes besides its data, for
    // length, type and checksum. The IDAT contents are joined because PNG defines them as one zlib
    // stream, wherever the chunks divide it.
    for (std::size_t at = 8; at < file.size();) {
        const std::uint32_t length = readU32Be(file.data() + at);
        if (std::string(file.begin() + at + 4, file.begin() + at + 8) == "IDAT")
            imageData.insert(imageData.end(), file.begin() + at + 8,
                             file.begin() + at + 8 + length);
        at += 12 + length;
    }
    // Every row has one filter byte before its pixels: the 64 by 50 RGBA image gives 257 * 50 =
    // 12,850 bytes.
    EXPECT_EQ(inflate(imageData, (rowBytes + 1) * c.height).size(), (rowBytes + 1) * c.height);

    testing::ScratchDir dir;
    const std::string path = dir.write("image.png", file);
    const testing::DecodedPng decoded = testing::readPngBack(path, c.withAlpha);
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);
    EXPECT_TRUE(decoded.pixels == pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Images, PngWriterTest,
    ::testing::Values(WriterCase{"OnePixel", 1, 1, false, 1},
                      WriterCase{"RgbWhole", 301, 97, false, 97},
                      WriterCase{"RgbaRowByRow", 64, 50, true, 1},
                      // Several IDAT pieces, some ending inside a band.
                      WriterCase{"RgbBandsPastThePendingLimit", 1500, 1100, false, 130},
                      WriterCase{"RgbaBandsPastThePendingLimit", 1200, 1000, true, 333}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngWriter, RefusesSizesPngCannotHoldAndAnEndBeforeTheLastRow) {
    EXPECT_THROW(PngWriter({.width = 0, .height = 1}), std::invalid_argument);
    EXPECT_THROW(PngWriter({.width = (1 << 24) + 1, .height = 1}), std::invalid_argument);
    // One more than the largest height a PNG header can hold. The shift is done in 64 bits because
    // it would overflow an int.
    EXPECT_THROW(PngWriter({.width = 1, .height = std::int64_t{1} << 31}), std::invalid_argument);
    EXPECT_THROW(PngWriter({.width = 1, .height = 1, .pixels = PngPixels::Indexed}),
                 std::invalid_argument);
    PngWriter writer({.width = 2, .height = 2});
    // Six bytes are one row of two pixels with three channels. As the image is two rows high,
    // finish is called with one row still owed.
    const Bytes row(6, 1);
    writer.addRows(row.data(), row.size(), 1);
    EXPECT_THROW(writer.finish(), std::logic_error);
}

}  // namespace
}  // namespace vork
