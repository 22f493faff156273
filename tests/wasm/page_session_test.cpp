// What the page shows and saves of an archive, against what the core and the
// exporter make of the same bytes.

#include "archive/bmp_encoder.h"
#include "archive/rendered_picture.h"
#include "codecs/crc32.h"
#include "tests/support/archive_fixtures.h"
#include "tests/support/golden_picture.h"
#include "web/page_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string_view>

namespace vork {
namespace {

using testing::countingTile;
using testing::distinctPalette;
using testing::imageRecord;
using testing::solidTile;
using testing::tileCountHeader;

// A file of size bytes holding pieces at their offsets and zeros elsewhere.
SliceReader piecesReader(std::map<std::uint64_t, std::vector<std::uint8_t>> pieces,
                         std::uint64_t size) {
    // The lambda owns the pieces, so the reader stays usable after the caller's vectors are gone.
    return [pieces = std::move(pieces), size](std::uint64_t offset, std::span<std::uint8_t> dst) {
        // At or past the end the count is 0; without the comparison, size - offset would wrap to a
        // huge unsigned number.
        const std::size_t count = static_cast<std::size_t>(
            std::min<std::uint64_t>(dst.size(), offset < size ? size - offset : 0));
        // Zeros go in before the pieces, so whatever no piece covers reads as zero and nothing of
        // the caller's old buffer shows through.
        std::fill(dst.begin(), dst.begin() + count, 0);
        for (const auto& [at, bytes] : pieces) {
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                // Compares absolute 64-bit file positions, so a piece may begin before the slice
                // or run past it. With ten bytes at 100 and a read of ten at 105, bytes 105 to 109
                // land in dst[0] to dst[4].
                if (at + i >= offset && at + i < offset + count) dst[at + i - offset] = bytes[i];
            }
        }
        return count;
    };
}

// One piece at offset 0 covers the whole file. The reader keeps its own copy, so a temporary
// vector may be passed.
PageSession sessionOf(const std::vector<std::uint8_t>& bytes, const std::string& name = "a.chr") {
    return PageSession(bytes.size(), piecesReader({{0, bytes}}, bytes.size()), name);
}

// Gives records 0 to 4 over five tiles: record 0 has tiles 0 and 1, records 1 and 2 have tiles 2
// and 3, record 3 has marker 0 and so no picture, and record 4 has tile 4. The tests below rely on
// these numbers, so a change here moves their expected values.
ArchiveContents threePicturesAndAHiddenOne() {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.addPicture({countingTile(0, 0), countingTile(32, 16, 9)});
    contents.addPicture({solidTile(0, 0, 5)});
    contents.addPicture({countingTile(480, 0, 3)});
    contents.images.push_back({0, 1, 0});  // ends the counted run
    contents.addPicture({solidTile(16, 16, 7)});
    return contents;
}

bool contains(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST(PageSession, TheBmpFileIsTheExportersWithAndWithoutBackground) {
    const auto bytes = encodeArchive(threePicturesAndAHiddenOne());
    PageSession session = sessionOf(bytes);
    // Record 4 is marked but comes after the unmarked record 3, so the count stays at 3, while all
    // five tiles are counted.
    EXPECT_EQ(session.imageCount(), 3);
    EXPECT_EQ(session.tileCount(), 5u);
    for (const std::optional<TColor> background :
         {std::optional<TColor>{}, std::optional<TColor>{0x00336699}}) {
        // Leaves out 3, which has no picture, and takes in 4, which must render although it lies
        // beyond imageCount.
        for (std::uint32_t number : {0u, 1u, 2u, 4u}) {
            const RenderedPicture rendered = renderPicture(MemorySource(bytes), number, background);
            const PictureFile& file =
                session.pictureFile(PictureFormat::Bmp, number, {.background = background});
            EXPECT_EQ(file.bytes, encodeBmp(rendered.picture, rendered.palette)) << number;
            EXPECT_TRUE(file.whole);
            EXPECT_EQ(file.crc, crc32(file.bytes));
        }
    }
    // A record without a picture gives an empty file that still counts as whole, so a caller has
    // to look at the bytes to tell it from a finished one.
    const PictureFile& empty = session.pictureFile(PictureFormat::Bmp, 3, {});
    EXPECT_TRUE(empty.bytes.empty());
    EXPECT_TRUE(empty.whole);
    // The temporary session lives until the comparison is over, which keeps the returned reference
    // usable within this one statement.
    EXPECT_EQ(sessionOf(testing::goldenArchive()).pictureFile(PictureFormat::Bmp, 0, {}).bytes,
              testing::goldenBmp());
}

TEST(PageSession, APngFileStartsWithItsHeadAndLeavesEachRowBehindFilterNoneToCompress) {
    const auto bytes = encodeArchive(threePicturesAndAHiddenOne());
    PageSession session = sessionOf(bytes);
    const RenderedPicture rendered = renderPicture(MemorySource(bytes), 0, std::nullopt);
    const int width = rendered.picture.width();
    const int height = rendered.picture.height();
    const PictureFile& file = session.pictureFile(PictureFormat::Png, 0, {});
    // The rows are still to be compressed, so the file is not finished yet.
    EXPECT_FALSE(file.whole);
    // IHDR: the picture's width and height, big-endian, 8-bit indexed.
    const std::uint8_t ihdr[] = {'I',
                                 'H',
                                 'D',
                                 'R',
                                 0,
                                 0,
                                 static_cast<std::uint8_t>(width >> 8),
                                 static_cast<std::uint8_t>(width),
                                 0,
                                 0,
                                 static_cast<std::uint8_t>(height >> 8),
                                 static_cast<std::uint8_t>(height),
                                 8,
                                 3};
    // The tile at (32, 16) makes the picture 49 x 33, so the bytes after the chunk's name are 0 0
    // 0 49, 0 0 0 33, 8, 3.
    EXPECT_TRUE(
        contains(file.bytes, std::string_view(reinterpret_cast<const char*>(ihdr), sizeof ihdr)));
    // The head has no image data chunk, because that data can only follow once the rows are
    // compressed.
    EXPECT_FALSE(contains(file.bytes, "IDAT"));
    // A tRNS chunk appears only when transparency is asked for, as the call further down does.
    EXPECT_FALSE(contains(file.bytes, "tRNS"));
    const std::vector<std::uint8_t>& data = file.uncompressed;
    // Each row is one filter byte and one palette index per pixel: 33 rows of 1 + 49 bytes make
    // 1650. This has to be an ASSERT, since the loop below indexes the data unchecked.
    ASSERT_EQ(data.size(), static_cast<std::size_t>(height) * (width + 1));
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* at = data.data() + static_cast<std::size_t>(row) * (width + 1);
        // Filter type 0 is None: the row's bytes are the palette indices themselves, with no
        // difference to a neighbour taken.
        ASSERT_EQ(at[0], 0) << row;
        for (int column = 0; column < width; ++column) {
            ASSERT_EQ(at[1 + column], rendered.picture.at(column, row)) << column << "," << row;
        }
    }
    EXPECT_TRUE(
        contains(session.pictureFile(PictureFormat::Png, 0, {.transparent = true}).bytes, "tRNS"));
    const PictureFile& empty = session.pictureFile(PictureFormat::Png, 3, {});
    EXPECT_TRUE(empty.bytes.empty());
    EXPECT_TRUE(empty.uncompressed.empty());
    EXPECT_TRUE(empty.whole);  // nothing to finish
}

TEST(PageSession, AShownPictureIsItsPaletteColoursTopRowFirst) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    contents.addPicture({countingTile(16, 0)});
    PageSession session = sessionOf(encodeArchive(contents));

    const ShownPicture& shown = session.show(0, std::nullopt);
    ASSERT_TRUE(shown.holdsPicture);
    // The size reaches one pixel past the 16 x 16 tile: 16 + 16 + 1 = 33 wide and 0 + 16 + 1 = 17
    // high.
    ASSERT_EQ(shown.width, 33);
    ASSERT_EQ(shown.height, 17);
    // Captures the reference, not the pixels, so a call after a later show reads what that show
    // put there. The background check below depends on it. Four bytes make a pixel, so (17, 2)
    // starts at 4 * (2 * 33 + 17) = 332.
    const auto pixel = [&shown](int x, int y) {
        const std::uint8_t* p = shown.rgba.data() + 4 * (y * shown.width + x);
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // Palette entries are opaque in a shown picture, hence the fixed alpha of 255.
    const auto colourOf = [&contents](int index) {
        const Rgb rgb = rgbOfPaletteEntry(contents.palette[index]);
        return std::array<int, 4>{rgb.red, rgb.green, rgb.blue, 255};
    };
    EXPECT_EQ(pixel(16, 0), colourOf(1));
    // The tile starts at x = 16, so this is its column 1 in row 2. It counts up from 1 with 16
    // pixels a row, which gives index 34.
    EXPECT_EQ(pixel(17, 2), colourOf(1 + 2 * 16 + 1));
    // Left of the tile, and in the last row and column past it, nothing is drawn and index 0
    // remains.
    EXPECT_EQ(pixel(0, 0), colourOf(0));
    EXPECT_EQ(pixel(32, 16), colourOf(0));

    const ShownPicture& coloured = session.show(0, 0x00FF8000);  // TColor: blue 0xFF, green 0x80
    // Read through the first reference: the second show refills the same ShownPicture, now with
    // the background in place of entry 0.
    EXPECT_EQ(pixel(0, 0), (std::array<int, 4>{0x00, 0x80, 0xFF, 255}));
    EXPECT_EQ(coloured.width, 33);
    // The archive has a single record, so number 1 lies past the table and shows no picture
    // instead of failing.
    EXPECT_FALSE(session.show(1, std::nullopt).holdsPicture);
}

TEST(PageSession, AThumbnailFitsItsSideAndASmallPictureKeepsItsSize) {
    const auto bytes = encodeArchive(threePicturesAndAHiddenOne());
    PageSession session = sessionOf(bytes);
    const ShownPicture& wide = session.thumbnail(2, 64, std::nullopt);  // 513 x 17 cut to 512
    EXPECT_EQ(wide.width, 64);
    EXPECT_EQ(wide.height, 17 * 64 / 512);
    // Four bytes a pixel: 64 x 2 pixels take 512 bytes.
    EXPECT_EQ(wide.rgba.size(), 64u * wide.height * 4);
    // At 17 x 17 the picture already fits the side of 64, and it is not enlarged to fill it.
    const ShownPicture& small = session.thumbnail(1, 64, std::nullopt);
    EXPECT_EQ(small.width, 17);
    EXPECT_EQ(small.height, 17);
}

TEST(PageSession, HiddenPicturesAreFoundAfterTheCountedRunAndNamedAsTheExporterNamesThem) {
    PageSession session = sessionOf(encodeArchive(threePicturesAndAHiddenOne()), "chara.chr");
    // Both bounds are inclusive and the search begins at the first number itself: from 3 it passes
    // the unmarked record and finds 4, from 0 it finds 0.
    EXPECT_EQ(session.nextMarked(3, 100), 4u);
    EXPECT_EQ(session.nextMarked(0, 100), 0u);
    EXPECT_EQ(session.nextMarked(3, 3), std::nullopt);
    // Past the last record there is nothing to find, however high the upper bound.
    EXPECT_EQ(session.nextMarked(5, 2147483647), std::nullopt);
    EXPECT_EQ(session.pictureFile(PictureFormat::Bmp, 4, {}).name, "chara_0004.bmp");
    // Numbers are padded to four digits but not cut to them. The name is made even for a number
    // that has no record.
    EXPECT_EQ(session.pictureFile(PictureFormat::Bmp, 12345, {}).name, "chara_12345.bmp");
    EXPECT_EQ(session.pictureFile(PictureFormat::Png, 4, {}).name, "chara_0004.png");
}

TEST(PageSession, BatchesHoldTheMarkedRecordsFilesUpToTheirBudgetAndTellWhereToGoOn) {
    const auto bytes = encodeArchive(threePicturesAndAHiddenOne());
    PageSession session = sessionOf(bytes, "chara.chr");
    struct Case {
        PictureFormat format;
        std::uint32_t first;
        std::uint32_t last;
        std::size_t budget;
        std::vector<std::uint32_t> numbers;
        // Where the next batch has to start; it is last + 1 once the range is done.
        std::uint64_t next;
    };
    // The budget is in bytes. With a budget of 1, the batch from 0 takes file 0 and stops at 1,
    // while the batch from 2 takes file 2 and goes on to 4, as nothing is left to do for record 3.
    const Case cases[] = {
        {PictureFormat::Bmp, 0, 4, 1 << 20, {0, 1, 2, 4}, 5},
        {PictureFormat::Bmp, 0, 1, 1 << 20, {0, 1}, 2},
        {PictureFormat::Bmp, 0, 4, 1, {0}, 1},  // one file over the budget still goes
        {PictureFormat::Bmp, 2, 4, 1, {2}, 4},  // the unmarked record 3 passed over
        {PictureFormat::Bmp, 4, 2147483647, 1, {4}, 2147483648},  // the table ends
        {PictureFormat::Bmp, 3, 3, 1 << 20, {}, 4},
        {PictureFormat::Png, 0, 4, 1 << 20, {0}, 1},  // a file to compress goes alone
        {PictureFormat::Png, 2, 4, 1 << 20, {2}, 4},
        {PictureFormat::Png, 3, 4, 1 << 20, {4}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(pictureFormatRow(c.format).name) + " from " +
                     std::to_string(c.first));
        const PictureBatch& batch = session.batch(c.format, c.first, c.last, {}, c.budget);
        EXPECT_EQ(batch.next, c.next);
        // Stops the case here on a mismatch, since the loop below indexes batch.files by the
        // expected count.
        ASSERT_EQ(batch.files.size(), c.numbers.size());
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            const PictureFile& file = batch.files[i];
            EXPECT_EQ(file.number, c.numbers[i]);
            EXPECT_EQ(file.name, pictureFormatRow(c.format).fileName("chara.chr", file.number));
            EXPECT_EQ(file.cutShort, false);
            // As the file of the picture alone, which a second session renders.
            PageSession alone = sessionOf(bytes, "chara.chr");
            const PictureFile& expected = alone.pictureFile(c.format, file.number, {});
            EXPECT_EQ(file.bytes, expected.bytes) << file.number;
            EXPECT_EQ(file.uncompressed, expected.uncompressed) << file.number;
            EXPECT_EQ(file.whole, expected.whole);
            EXPECT_EQ(file.crc, expected.crc);
        }
    }
    const TColor background = 0x00336699;
    const PictureBatch& coloured =
        session.batch(PictureFormat::Bmp, 1, 1, {.background = background}, 1 << 20);
    ASSERT_EQ(coloured.files.size(), 1u);
    const RenderedPicture rendered = renderPicture(MemorySource(bytes), 1, background);
    EXPECT_EQ(coloured.files[0].bytes, encodeBmp(rendered.picture, rendered.palette));
}

TEST(PageSession, AnExportReportsTheNumbersWithoutPictureAsTheExporterDoes) {
    // Records 0, 1, 2 and 4 hold a picture, 3 and 5 none; the file ends
    // after 5.
    ArchiveContents contents = threePicturesAndAHiddenOne();
    // Adds record 5, unmarked like 3, as the last of the table, so that a run at the end of the
    // file can be told from the numbers past it.
    contents.images.push_back({0, 1, 0});
    PageSession session = sessionOf(encodeArchive(contents));
    using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    struct Case {
        PictureChoice choice;
        NumberRange numbers;
        Runs runs;
    };
    // Neighbouring runs stay apart when their reasons differ: 5 is a record without a picture, 6
    // to 9 have no record, so {5, 5} and {6, 9} are not joined. With allMarkedRecords the same
    // records 3 and 5 are passed over, yet nothing is reported.
    const Case cases[] = {
        {PictureChoice::numberRange,
         {0, 9},
         {{3, 3}, {5, 5}, {6, 9}}},  // past the end: a run of its own
        {PictureChoice::numberRange, {3, 4}, {{3, 3}}},
        {PictureChoice::numberRange, {3, 5}, {{3, 3}, {5, 5}}},
        {PictureChoice::numberRange, {6, 8}, {{6, 8}}},
        {PictureChoice::numberRange, {1, 2}, {}},
        {PictureChoice::allMarkedRecords, {0, kHighestPictureNumber}, {}},
        {PictureChoice::countedRun, {0, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numbers.first) + "-" + std::to_string(c.numbers.last));
        // The choice is given only here, not to batch, so the session has to carry it, and the
        // runs found, from this call to endExportRun.
        session.beginExportRun(c.numbers, c.choice);
        // The number is held in 64 bits, as next is, so one past the last always fits. There is no
        // increment: each batch must move next forward or the loop would not end.
        for (std::uint64_t number = c.numbers.first; number <= c.numbers.last;) {
            // A budget of one byte spreads the range over several batches, so the runs are
            // gathered across calls.
            number = session
                         .batch(PictureFormat::Png, static_cast<std::uint32_t>(number),
                                c.numbers.last, {}, 1)
                         .next;
        }
        Runs runs;
        for (const NumberRange& run : session.endExportRun())
            runs.emplace_back(run.first, run.last);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST(PageSession, APictureOfAGigabyteOfTilesIsCutShortWithinTheBudget) {
    constexpr std::uint32_t kTiles = 4'000'000;  // about a GB of tiles, all zeros but the first
    // The offset where a second record would begin, so the file ends right after its only one.
    const std::uint64_t size = imageRecordOffset(kTiles, 1);
    // Only the listed pieces take memory; the reader makes up the zeros between them as they are
    // asked for.
    PageSession session(size,
                        piecesReader({{0, tileCountHeader(kTiles)},
                                      {tileOffset(0), testing::tileRecord(solidTile(0, 0, 9))},
                                      {imageRecordOffset(kTiles, 0), imageRecord(0, kTiles)}},
                                     size),
                        "huge.chr");
    ASSERT_EQ(session.imageCount(), 1);
    const ShownPicture& shown = session.show(0, std::nullopt);
    EXPECT_TRUE(shown.holdsPicture);
    // A cut picture still counts as a picture: what fits the budget is shown and the flag tells
    // that the rest is left out.
    EXPECT_TRUE(shown.cutShort);
    EXPECT_TRUE(session.shownFacts().cutShort);
    const PictureFacts facts = session.facts(0);
    EXPECT_TRUE(facts.cutShort);
    // The record is reported as the file has it, not reduced to the tiles that were drawn.
    EXPECT_EQ(facts.record.tileCount, kTiles);
}

TEST(PageSession, TilesPast4GiBAreReadFromThereNotFromAWrappedOffset) {
    constexpr std::uint32_t kTiles = 20'000'000;  // a tile table of 5.2 GB
    constexpr std::uint32_t kFar = 17'000'000;    // its tile lies past 4 GiB
    const std::uint64_t far = tileOffset(kFar);
    // Guards the test's own premise: at 260 bytes a tile, 17,000,000 tiles take 4,420,000,000
    // bytes, above the 4,294,967,295 that 32 bits hold. With a lower offset the test would pass
    // without showing anything.
    ASSERT_GT(far, std::uint64_t{UINT32_MAX});
    const std::uint64_t size = imageRecordOffset(kTiles, 1);
    PageSession session(size,
                        piecesReader({{0, tileCountHeader(kTiles)},
                                      {far, testing::tileRecord(solidTile(0, 0, 9))},
                                      // a decoy where a 32-bit offset would land
                                      {far & UINT32_MAX, testing::tileRecord(solidTile(0, 0, 3))},
                                      {imageRecordOffset(kTiles, 0), imageRecord(kFar, 1)}},
                                     size),
                        "far.chr");
    const std::vector<std::uint8_t>& bmp = session.pictureFile(PictureFormat::Bmp, 0, {}).bytes;
    // BMP rows are padded to a multiple of four bytes, so 17 pixels take 20.
    ASSERT_EQ(bmp.size(), kBmpPixelDataOffset + 20u * 17);
    // BMP stores the bottom row first, so the top one is the last of 17, at index 16. The decoy
    // tile would give 3 here.
    EXPECT_EQ(bmp[kBmpPixelDataOffset + 20 * 16], 9);  // the top row's first pixel
}

TEST(PageSession, TheFactsOfADamagedPictureAreWhatInfoReports) {
    ArchiveContents contents;
    // A tile at 504 reaches beyond the canvas, which is 512 wide, so it counts as outside and the
    // width stops at 512.
    contents.addPicture({countingTile(504, 0)});
    contents.images.push_back({1, 5});  // four tiles past the table, into the palette and beyond
    const auto bytes = encodeArchive(contents);
    PageSession session = sessionOf(bytes);
    const PictureFacts outside = session.facts(0);
    EXPECT_EQ(outside.width, 512);
    EXPECT_EQ(outside.damage.tilesOutsideCanvas, 1u);
    const PictureFacts past = session.facts(1);
    EXPECT_EQ(past.damage.tilesPastEnd,
              findPictureDamage(MemorySource(bytes), past.record).tilesPastEnd);
    // Keeps the comparison above from passing as 0 equal to 0.
    EXPECT_GT(past.damage.tilesPastEnd, 0u);
    // Damage is not a cut: tiles missing from the file leave cutShort false.
    EXPECT_FALSE(past.cutShort);
}

// A shown picture brings what info reports of it, as facts finds it on its
// own: damage, size and record, also for a record without a picture.
TEST(PageSession, AShownPictureBringsTheFactsInfoReports) {
    ArchiveContents contents;
    contents.addPicture({countingTile(504, 0)});
    contents.images.push_back({1, 5});  // four tiles past the table
    contents.images.push_back({0, 1, 0});
    PageSession session = sessionOf(encodeArchive(contents));
    // One record of each sort: a tile over the canvas edge, tiles past the end, and no picture at
    // all.
    for (const std::uint32_t number : {0u, 1u, 2u}) {
        SCOPED_TRACE(number);
        session.show(number, 0x00123456);
        // Takes a copy, so the call to facts that follows cannot change what is compared.
        const PictureFacts shown = session.shownFacts();
        const PictureFacts alone = session.facts(number);
        EXPECT_EQ(shown.record.firstTile, alone.record.firstTile);
        EXPECT_EQ(shown.record.tileCount, alone.record.tileCount);
        EXPECT_EQ(shown.record.holdsPicture(), alone.record.holdsPicture());
        EXPECT_EQ(shown.width, alone.width);
        EXPECT_EQ(shown.height, alone.height);
        EXPECT_EQ(shown.damage.rangeOverflows, alone.damage.rangeOverflows);
        EXPECT_EQ(shown.damage.tilesPastEnd, alone.damage.tilesPastEnd);
        EXPECT_EQ(shown.damage.tilesOutsideCanvas, alone.damage.tilesOutsideCanvas);
        EXPECT_EQ(shown.cutShort, alone.cutShort);
    }
    // The facts follow the latest show. These checks also make sure that the loop compared real
    // damage, not only zeros.
    session.show(0, std::nullopt);
    EXPECT_EQ(session.shownFacts().damage.tilesOutsideCanvas, 1u);
    session.show(1, std::nullopt);
    EXPECT_GT(session.shownFacts().damage.tilesPastEnd, 0u);
}

}  // namespace
}  // namespace vork
