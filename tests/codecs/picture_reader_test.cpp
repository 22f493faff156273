// The BMP and PNG readers that pack uses: every form they take read back as
// libpng or the BMP layout wrote it, everything else refused, never a crash.

#include "archive/little_endian.h"
#include "codecs/bmp/bmp_reader.h"
#include "codecs/png/png_chunks.h"
#include "codecs/png/png_reader.h"
#include "tests/support/archive_fixtures.h"
#include "tests/support/libpng_file.h"

#include <gtest/gtest.h>

#include <random>

namespace vork {
namespace {

using testing::PngForm;
using testing::readBytes;
using testing::ScratchDir;

// Samples of an odd-sized picture, every value below limit, none repeating
// along a row, so flips and shifts show.
std::vector<std::uint8_t> samplesOf(int width, int height, int channels, int limit) {
    // The index runs over all channels of all rows. Adding i / 13 shifts the pattern by one every
    // 13 samples: below limit 16, sample 12 is 84 % 16 = 4 and sample 13 is 92 % 16 = 12, where
    // the plain multiple would give 11.
    std::vector<std::uint8_t> samples(std::size_t(width) * height * channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::uint8_t((i * 7 + i / 13) % limit);
    return samples;
}

// Palette bytes as a PLTE chunk holds them, three to an entry: red rises, green falls and blue
// rises by threes, wrapping at 256. Entry 1 is 1, 254, 3, and entry 100 has blue 300 - 256 = 44.
std::vector<std::uint8_t> tripleRamp(int entries) {
    std::vector<std::uint8_t> plte;
    for (int i = 0; i < entries; ++i) {
        for (const int value : {i, 255 - i, i * 3}) plte.push_back(std::uint8_t(value));
    }
    return plte;
}

// Goes through a real file in the scratch directory. Each call overwrites the same name, so the
// bytes are read back before the next picture is written.
SourceImage writeAndRead(const ScratchDir& scratch, int width, int height,
                         const std::vector<std::uint8_t>& samples, const PngForm& form) {
    const std::string path = scratch.path("p.png");
    testing::writePng(path, width, height, samples, form);
    return readPng(readBytes(path));
}

TEST(ReadPng, PalettePicturesAtEveryDepthInterlacedOrNot) {
    const ScratchDir scratch;
    for (const int depth : {1, 2, 4, 8}) {
        for (const bool interlaced : {false, true}) {
            SCOPED_TRACE(std::to_string(depth) + (interlaced ? " interlaced" : ""));
            const int entries = 1 << depth;
            // A width of 37 leaves the last byte of a packed row part empty below 8 bits: at depth
            // 1 a row is 37 bits, five bytes with three bits spare. Neither side is a multiple of
            // 8, so the interlace passes come out uneven too.
            const auto samples = samplesOf(37, 23, 1, entries);
            const auto plte = tripleRamp(entries);
            // Colour type 3 is a palette picture. The two alpha values cover entries 0 and 1, and
            // PNG makes the entries after them opaque, which the checks on alpha below rely on.
            const SourceImage image =
                writeAndRead(scratch, 37, 23, samples, {3, depth, interlaced, plte, {0, 77}});
            ASSERT_TRUE(image.indexed);
            EXPECT_EQ(image.width, 37);
            EXPECT_EQ(image.height, 23);
            // The samples are one byte each whatever the depth, so equality means that the reader
            // unpacked the bits and put the interlaced rows back in order.
            EXPECT_EQ(image.pixels, samples);
            ASSERT_EQ(image.palette.size(), std::size_t(entries));
            EXPECT_EQ(image.palette[1], (Rgba{1, 254, 3, 77}));
            EXPECT_EQ(image.palette[0].alpha, 0);
            // At depth 1 the palette has two entries, so there is no entry 2 to look at.
            if (entries > 2) {
                EXPECT_EQ(image.palette[2].alpha, 255);
            }
        }
    }
}

TEST(ReadPng, TruecolourTypesGiveRgba) {
    const ScratchDir scratch;
    const int w = 29, h = 19;
    struct Case {
        int colorType, channels;
    };
    // PNG's colour types with their channels: 0 is grey, 4 grey with alpha, 2 RGB and 6 RGB with
    // alpha.
    for (const Case c : {Case{0, 1}, Case{4, 2}, Case{2, 3}, Case{6, 4}}) {
        for (const bool interlaced : {false, true}) {
            SCOPED_TRACE(std::to_string(c.colorType) + (interlaced ? " interlaced" : ""));
            const auto samples = samplesOf(w, h, c.channels, 256);
            const SourceImage image =
                writeAndRead(scratch, w, h, samples, {c.colorType, 8, interlaced, {}, {}});
            ASSERT_FALSE(image.indexed);
            for (std::size_t p = 0; p < std::size_t(w) * h; ++p) {
                const std::uint8_t* s = samples.data() + p * c.channels;
                // Grey is repeated in red, green and blue, its second channel being the alpha.
                // Where the file has no alpha channel the pixel must read as opaque.
                const Rgba expected =
                    c.channels <= 2
                        ? Rgba{s[0], s[0], s[0], c.channels == 2 ? s[1] : std::uint8_t{255}}
                        : Rgba{s[0], s[1], s[2], c.channels == 4 ? s[3] : std::uint8_t{255}};
                ASSERT_EQ(image.colorAt(p), expected) << p;
            }
        }
    }
}

TEST(ReadPng, LowDepthGrayIsScaledToEightBits) {
    const ScratchDir scratch;
    const SourceImage image =
        writeAndRead(scratch, 20, 17, samplesOf(20, 17, 1, 4), {0, 2, false, {}, {}});
    // Two-bit samples 0 to 3 spread over 0 to 255 in steps of 0x55. Sample 1 is 7 % 4 = 3, so the
    // grey expected is 3 * 0x55 = 0xFF.
    EXPECT_EQ(image.colorAt(1), (Rgba{0x55 * (7 % 4), 0x55 * (7 % 4), 0x55 * (7 % 4), 255}));
}

// The bytes of an all-zero PNG of form.
std::vector<std::uint8_t> pngWith(const ScratchDir& scratch, const PngForm& form, int width = 18,
                                  int height = 18) {
    // Counts three channels for RGB and one for anything else, so form has to be RGB, grey or
    // palette; a type with alpha would be given too few samples. At 16 bits each sample takes two
    // bytes.
    const std::size_t channels = form.colorType == 2 ? 3 : 1;
    const std::size_t sampleBytes = form.bitDepth == 16 ? 2 : 1;
    testing::writePng(
        scratch.path("base.png"), width, height,
        std::vector<std::uint8_t>(std::size_t(width) * height * channels * sampleBytes), form);
    return readBytes(scratch.path("base.png"));
}

TEST(ReadPng, RefusesWhatItCannotReadExactly) {
    const ScratchDir scratch;
    const auto valid = pngWith(scratch, {3, 8, false, tripleRamp(4), {}});
    // The undamaged file has to be readable first; otherwise the refusals below could come from
    // something other than the damage done to it.
    ASSERT_NO_THROW(readPng(valid));
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string expected;
    };
    auto badCrc = valid;
    // PLTE's length and type take eight bytes, so offset 9 is its second data byte, the green of
    // entry 0. Flipping a bit turns 255 into 254, still a valid colour, so the checksum alone
    // gives the damage away.
    badCrc[33 + 9] ^= 1;  // inside PLTE, which follows the 33 bytes of signature and IHDR
    auto cut = valid;
    // Takes away the whole IEND chunk, which is 12 bytes long, and the last eight bytes of the
    // chunk before it.
    cut.resize(cut.size() - 20);
    const std::vector<Case> cases = {
        {"bad crc", badCrc, "CRC"},
        {"cut short", cut, "cut short"},
        {"16 bits", pngWith(scratch, {2, 16, false, {}, {}}), "16-bit"},
        {"too large", pngWith(scratch, {3, 8, false, tripleRamp(4), {}}, 513, 17), "513 x 17"},
        {"not a png", std::vector<std::uint8_t>{'B', 'M', 0}, "no PNG"},
    };
    for (const Case& c : cases) {
        try {
            readPng(c.bytes);
            ADD_FAILURE() << c.name << " was read";
        } catch (const UnreadablePicture& error) {
            // The message must hold the expected fragment, so a file refused for a different
            // reason also fails the test.
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

// A BMP of the forms editors save, laid out field by field.
std::vector<std::uint8_t> bmpFile(int width, int height, int bits, int colors,
                                  std::uint32_t compression = 0) {
    // Compression 3 means that channel masks say where each colour lies. They are part of the
    // 108-byte header, while the 40-byte one has no fields for them.
    const std::uint32_t infoSize = compression == 3 ? 108 : 40;
    // BMP rows are padded to a multiple of four bytes: 19 pixels at 8 bits take 20 bytes, and 18
    // pixels at 24 bits take 54, padded to 56.
    const std::size_t stride = (std::size_t(width) * bits / 8 + 3) & ~std::size_t{3};
    const std::uint32_t offset = 14 + infoSize + 4 * colors;
    // Every byte not set below stays 0xEE, including row padding and header fields such as the
    // resolution, so a reader that used one of them would meet a value that makes no sense.
    std::vector<std::uint8_t> bmp(offset + stride * std::size_t(std::abs(height)), 0xEE);
    bmp[0] = 'B';
    bmp[1] = 'M';
    writeU32Le(bmp.data() + 2, std::uint32_t(bmp.size()));
    writeU32Le(bmp.data() + 10, offset);
    writeU32Le(bmp.data() + 14, infoSize);
    writeU32Le(bmp.data() + 18, std::uint32_t(width));
    // A negative height is stored in two's complement and marks the rows as running from the top
    // down.
    writeU32Le(bmp.data() + 22, std::uint32_t(height));
    writeU16Le(bmp.data() + 26, 1);
    writeU16Le(bmp.data() + 28, std::uint16_t(bits));
    writeU32Le(bmp.data() + 30, compression);
    writeU32Le(bmp.data() + 46, std::uint32_t(colors));
    if (compression == 3) {  // masks: red in byte 0, green 1, blue 2, alpha 3
        writeU32Le(bmp.data() + 54, 0x000000FF);
        writeU32Le(bmp.data() + 58, 0x0000FF00);
        writeU32Le(bmp.data() + 62, 0x00FF0000);
        writeU32Le(bmp.data() + 66, 0xFF000000);
    }
    // Entries are four bytes, blue first once written in little-endian order. Entry 3 is
    // 0x00102033, that is red 0x10, green 0x20 and blue 0x33.
    for (int i = 0; i < colors; ++i)
        writeU32Le(bmp.data() + 14 + infoSize + 4 * i, 0x00102030u + i);
    return bmp;
}

// Pixel (x, y) counted from the top of the picture.
std::uint8_t* bmpPixel(std::vector<std::uint8_t>& bmp, int x, int y, int bytesPerPixel) {
    // The layout is taken from the file's own header, so the caller passes just the bytes per
    // pixel, which must match the depth given to bmpFile. The pointer returned is good until the
    // vector is resized.
    const int width = int(readU32Le(bmp.data() + 18));
    const auto height = std::int32_t(readU32Le(bmp.data() + 22));
    const std::size_t stride = (std::size_t(width) * bytesPerPixel + 3) & ~std::size_t{3};
    // With height 21 the picture's top row is file row 20; with height -21 it is file row 0.
    const int fileRow = height < 0 ? y : height - 1 - y;
    return bmp.data() + readU32Le(bmp.data() + 10) + fileRow * stride +
           std::size_t(x) * bytesPerPixel;
}

TEST(ReadBmp, IndexedBottomUpAndTopDownWithAShortColourTable) {
    for (const int height : {21, -21}) {
        auto bmp = bmpFile(19, height, 8, 16);
        // The values stay below 16, the number of colours in the table, though 8 bits could name
        // 256. Mixing x and 2 * y makes a flipped or shifted picture differ.
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 19; ++x) *bmpPixel(bmp, x, y, 1) = std::uint8_t((x + 2 * y) % 16);
        }
        const SourceImage image = readBmp(bmp);
        ASSERT_TRUE(image.indexed);
        EXPECT_EQ(image.height, 21);
        ASSERT_EQ(image.palette.size(), 16u);
        EXPECT_EQ(image.palette[3], (Rgba{0x10, 0x20, 0x33, 255}));
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 19; ++x) ASSERT_EQ(image.pixels[y * 19 + x], (x + 2 * y) % 16);
        }
    }
}

TEST(ReadBmp, TruecolourAt24And32Bits) {
    auto rgb = bmpFile(18, 17, 24, 0);
    // The bottom right pixel lies in the first row of a bottom-up file. Its bytes are blue, green,
    // red, so 1, 2, 3 reads back as red 3, green 2, blue 1.
    std::copy_n(std::array<std::uint8_t, 3>{1, 2, 3}.begin(), 3, bmpPixel(rgb, 17, 16, 3));
    EXPECT_EQ(readBmp(rgb).colorAt(16 * 18 + 17), (Rgba{3, 2, 1, 255}));

    // Here the masks put red in byte 0, so the same bytes keep their order. The alpha of 0 must
    // come through as it is and not be taken for opaque.
    auto fields = bmpFile(18, -17, 32, 0, 3);
    std::copy_n(std::array<std::uint8_t, 4>{1, 2, 3, 0}.begin(), 4, bmpPixel(fields, 5, 2, 4));
    EXPECT_EQ(readBmp(fields).colorAt(2 * 18 + 5), (Rgba{1, 2, 3, 0}));
}

TEST(ReadBmp, RefusesWhatItCannotRead) {
    auto cut = bmpFile(20, 20, 8, 256);
    // Rows of 20 bytes need no padding, so the byte removed belongs to a pixel.
    cut.resize(cut.size() - 1);
    auto rle = bmpFile(20, 20, 8, 256);
    // Compression 1 is run-length coding at 8 bits. Changing the header field is enough, because
    // the file must be refused whatever its pixels hold.
    writeU32Le(rle.data() + 30, 1);
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases = {
        {cut, "cut short in its pixels"},
        {rle, "compressed"},
        {bmpFile(20, 20, 4, 16), "4-bit"},
        {bmpFile(600, 20, 8, 2), "600 x 20"},
        {std::vector<std::uint8_t>{'B', 'M', 1, 2}, "cut short in its headers"},
    };
    for (const auto& [bytes, expected] : cases) {
        try {
            readBmp(bytes);
            ADD_FAILURE() << expected << ": read";
        } catch (const UnreadablePicture& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

// Damaged copies of valid files: each is read or refused, never a crash or
// an out-of-bounds access (the sanitizers watch).
TEST(PictureReaders, DamagedFilesAreReadOrRefusedNeverACrash) {
    const ScratchDir scratch;
    const std::vector<std::vector<std::uint8_t>> valid = {
        pngWith(scratch, {3, 4, true, tripleRamp(16), {0}}),
        pngWith(scratch, {2, 8, false, {}, {}}),
        bmpFile(20, -20, 8, 256),
        bmpFile(20, 20, 32, 0, 3),
    };
    // The fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 random(9);
    for (const auto& original : valid) {
        for (int i = 0; i < 400; ++i) {
            auto bytes = original;
            const int flips = 1 + int(random() % 4);
            // One to four bytes are overwritten at random places. A new value may equal the old
            // one, so some copies stay whole.
            for (int f = 0; f < flips; ++f) bytes[random() % bytes.size()] = std::uint8_t(random());
            // About one copy in four is also cut to a random shorter length, which can be zero.
            if (random() % 4 == 0) bytes.resize(random() % bytes.size());
            try {
                // A PNG whose signature was hit goes to the BMP reader, which has to cope with it
                // as well. An exception other than UnreadablePicture is not caught and fails the
                // test.
                const SourceImage image = looksLikePng(bytes) ? readPng(bytes) : readBmp(bytes);
                // Whatever was accepted must hold as many bytes as its size promises, one per
                // indexed pixel and four otherwise, or later code would read past the end.
                EXPECT_EQ(image.pixels.size(),
                          std::size_t(image.width) * image.height * (image.indexed ? 1 : 4));
            } catch (const UnreadablePicture&) {
            }
        }
    }
}

}  // namespace
}  // namespace vork
