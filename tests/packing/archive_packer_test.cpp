/*
 * Packs small pictures over a base archive or into a new one, and checks the outcome for each
 * number, the archive written and the values a refusal carries. The pictures are encoded by
 * pictureFile in a format of the tests' own, handed out from memory by MemoryPictures and decoded
 * by readTestPicture, which the packer is given as its reader. pack() ties these together and
 * returns the result along with the bytes written. Successful runs are checked by rendering the
 * new archive again; refusals come from a table of cases, each packing only when its test runs.
 */
#include "packing/archive_packer.h"

#include "archive/archive_comparison.h"
#include "archive/rendered_picture.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace vork {
namespace {

using testing::countingTile;
using testing::distinctPalette;
using testing::solidTile;

// A picture file of the tests' own: a kind byte, the width and height as
// one byte each, then one byte per pixel. Kind 0 is indexed with the
// archive's palette, 1 the same with entry 5 recoloured, 2 truecolour whose
// non-zero bytes show #990000 and zero bytes nothing (fully transparent),
// anything else unreadable.
enum PictureKind : std::uint8_t { kArchiveColours, kEntry5Recoloured, kTruecolour };

// Width and height are cut to one byte each, so neither may pass 255: 300 would be stored as 44.
std::vector<std::uint8_t> pictureFile(PictureKind kind, const IndexedPicture& picture) {
    std::vector<std::uint8_t> bytes{kind, static_cast<std::uint8_t>(picture.width),
                                    static_cast<std::uint8_t>(picture.height)};
    bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
    return bytes;
}

SourceImage readTestPicture(std::span<const std::uint8_t> bytes) {
    // The text thrown here comes back as the phrase of the refusal, which the "unreadable" case
    // relies on.
    if (bytes.size() < 3 || bytes[0] > kTruecolour) throw UnreadablePicture("is no test picture");
    SourceImage image{bytes[1], bytes[2], bytes[0] != kTruecolour, {}, {}};
    const auto pixels = bytes.subspan(3);
    if (!image.indexed) {
        // Each index becomes four bytes, the last being the opacity: 5 gives 99 00 00 99, and 0
        // gives four zeros.
        for (const std::uint8_t index : pixels) {
            const std::uint8_t shown = index == 0 ? 0 : 0x99;
            image.pixels.insert(image.pixels.end(), {shown, 0, 0, shown});
        }
        return image;
    }
    image.pixels.assign(pixels.begin(), pixels.end());
    // The palette is built from the same entries as the base archive's, fully opaque, so by
    // default each index shows the same colour in both.
    for (const PaletteEntry entry : distinctPalette()) {
        const Rgb rgb = rgbOfPaletteEntry(entry);
        image.palette.push_back({rgb.red, rgb.green, rgb.blue, 255});
    }
    // Only this entry differs, so a picture that uses index 5 for a single pixel disagrees with
    // the archive at exactly that pixel.
    if (bytes[0] == kEntry5Recoloured) image.palette[5] = {0x11, 0x22, 0x33, 255};
    return image;
}

// Serves files by their place in the list, not by picture number. The place is not checked, so
// there must be a file for each picture that is read.
class MemoryPictures final : public PictureBytes {
public:
    explicit MemoryPictures(std::vector<std::vector<std::uint8_t>> files)
        : files_(std::move(files)) {}
    std::optional<std::vector<std::uint8_t>> read(std::size_t picture,
                                                  std::uint64_t largest) const override {
        // A file larger than the caller allows gives no bytes at all instead of a shortened file.
        if (files_[picture].size() > largest) return std::nullopt;
        return files_[picture];
    }

private:
    std::vector<std::vector<std::uint8_t>> files_;
};

// Picture 0 two tiles of its own, picture 1 one.
std::vector<std::uint8_t> baseArchive() {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    // The second tile starts at column 16, so this picture is 16 + 17 = 33 wide and 17 high; the
    // next one is 17 x 17.
    contents.addPicture({countingTile(0, 0), solidTile(16, 0, 3)});
    contents.addPicture({solidTile(0, 0, 5)});
    return encodeArchive(contents);
}

// Renders without a background of the user's, so the picture is shown with the archive's own
// palette.
IndexedPicture shownPicture(const std::vector<std::uint8_t>& archive, std::uint32_t number) {
    const MemorySource source(archive);
    return indexedPictureOf(renderPicture(source, number, std::nullopt).picture);
}

// Every pixel has index 0; tests then set the few pixels they care about.
IndexedPicture blankPicture(int width, int height) {
    return {width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
}

struct Packed {
    PackResult result;
    std::vector<std::uint8_t> archive;
};

// Runs the packer once. A null base means a new archive. files[i] belongs to pictures[i], whatever
// number that picture has, so both lists need the same order and length. remap is handed on to the
// packer as it is.
Packed pack(const std::vector<std::uint8_t>* base, std::vector<NumberedPicture> pictures,
            std::vector<std::vector<std::uint8_t>> files, bool remap = false) {
    const std::optional<MemorySource> baseSource =
        base ? std::optional<MemorySource>(*base) : std::nullopt;
    const MemoryPictures bytes(std::move(files));
    Packed packed;
    // The sink writes into packed.archive, so packed has to exist before the packer is called and
    // is complete once the call returns.
    VectorSink sink(packed.archive);
    packed.result = packArchive(baseSource ? &*baseSource : nullptr, std::move(pictures), bytes,
                                {readTestPicture, remap, false}, std::nullopt, sink);
    return packed;
}

TEST(ArchivePacker, AnUnchangedExportGivesTheBaseBackByteForByte) {
    // Both pictures are taken from the base and given back untouched, so the packer must notice
    // that nothing differs and reproduce the base.
    const auto base = baseArchive();
    const Packed packed = pack(&base, {{0, "a"}, {1, "b"}},
                               {pictureFile(kArchiveColours, shownPicture(base, 0)),
                                pictureFile(kArchiveColours, shownPicture(base, 1))});
    for (const PackedNumber& number : packed.result.numbers) {
        EXPECT_EQ(number.outcome, PackOutcome::Unchanged) << number.number;
    }
    EXPECT_EQ(packed.result.bytes, base.size());
    // Written as a plain comparison, a failure does not print both archives byte by byte.
    EXPECT_TRUE(packed.archive == base);
}

TEST(ArchivePacker, RewritesInPlaceAppendsAddsAndLeavesTheRestShowingWhatItShowed) {
    const auto base = baseArchive();
    // 40 wide where the base's picture 0 is 33, so its size changes and it is expected as
    // Appended.
    IndexedPicture wider = blankPicture(40, 17);
    wider.pixels[1] = 4;
    // Keeps the size and changes one pixel, column 3 of row 0, from 5 to 9. That touches the
    // picture's one tile, which is why a rewrite in place with a tile count of 1 is expected.
    IndexedPicture edited = shownPicture(base, 1);
    edited.pixels[3] = 9;
    // Number 2 is the first one after the base's 0 and 1, so it extends the archive without a gap.
    IndexedPicture added = blankPicture(20, 18);
    added.pixels[0] = 7;
    const Packed packed =
        pack(&base, {{0, "wider"}, {1, "edited"}, {2, "added"}},
             {pictureFile(kArchiveColours, wider), pictureFile(kArchiveColours, edited),
              pictureFile(kArchiveColours, added)});

    const auto& numbers = packed.result.numbers;
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[0].outcome, PackOutcome::Appended);
    EXPECT_EQ(numbers[1].outcome, PackOutcome::RewrittenInPlace);
    EXPECT_EQ(numbers[1].tiles, 1u);
    EXPECT_EQ(numbers[2].outcome, PackOutcome::Added);
    EXPECT_EQ(packed.result.bytes, packed.archive.size());
    EXPECT_EQ(shownPicture(packed.archive, 0).pixels, wider.pixels);
    EXPECT_EQ(shownPicture(packed.archive, 1).pixels, edited.pixels);
    EXPECT_EQ(shownPicture(packed.archive, 2).pixels, added.pixels);
    const MemorySource before(base);
    const MemorySource after(packed.archive);
    // The comparison serves as a second witness: it sees a new size, changed pixels and a picture
    // that only the new archive has, in the order of the numbers.
    EXPECT_EQ(compareArchives(before, after, true).pictures,
              (std::vector<PictureDifference>{{0, PictureChange::Size},
                                              {1, PictureChange::Pixels},
                                              {2, PictureChange::OnlyInSecond}}));
}

// What a refusal holds, comparable and printable.
auto fieldsOf(const Refusal& refusal) {
    // As a tuple of plain values, two refusals can be compared at once and a mismatch is printed
    // field by field. A field left out of this list would not be checked by any refusal case.
    return std::make_tuple(static_cast<int>(refusal.reason), refusal.number, refusal.count,
                           refusal.index, refusal.column, refusal.row, rrggbbText(refusal.shown),
                           rrggbbText(refusal.expected), refusal.inAnotherOrder, refusal.phrase);
}

// One input the packer must refuse. Packing is held as a function, so it runs inside the test and
// not while the table is being built.
struct RefusalCase {
    const char* name;
    std::function<Packed()> pack;
    std::size_t refused;  // the picture refused, by its place
    Refusal expected;
};

// Starts from what refusalFor gives for the reason and lets fill set the values the case is about.
// The fields not set are compared as well, so they must come out of the packer unchanged.
Refusal refusal(RefusalReason reason, std::function<void(Refusal&)> fill = {}) {
    Refusal made = refusalFor(reason);
    // The default is an empty function, which counts as false and must not be called.
    if (fill) fill(made);
    return made;
}

IndexedPicture withIndex5At(int column, int row) {
    IndexedPicture picture = blankPicture(30, 30);
    // Pixels are stored row by row: column 3 of row 4 is at 4 * 30 + 3 = 123. All others are index
    // 0.
    picture.pixels[std::size_t(row) * 30 + column] = 5;
    return picture;
}

std::vector<RefusalCase> refusalCases() {
    // Static, so it outlives this function and the lambdas all use this one object when they run
    // later; [=] copies ok but not base.
    static const auto base = baseArchive();
    const auto ok = pictureFile(kArchiveColours, blankPicture(20, 20));
    return {
        {"number_past_the_base",
         [=] {
             // The base has pictures 0 and 1, so 2 would be the next free number. 3 leaves a gap,
             // and it is the second picture that is refused.
             return pack(&base, {{0, "a"}, {3, "b"}}, {ok, ok});
         },
         1,
         refusal(RefusalReason::NumberPastBase,
                 [](Refusal& r) {
                     r.number = 3;
                     r.count = 2;
                 })},
        {"gap_in_a_new_archive",
         [=] {
             // A new archive needs numbers from 0 without gaps. The refusal is attached to the
             // picture numbered 2 but names 1, the number that is missing.
             return pack(nullptr, {{0, "a"}, {2, "b"}}, {ok, ok});
         },
         1,
         refusal(RefusalReason::NumberMissing,
                 [](Refusal& r) {
                     r.number = 1;
                     r.count = 2;
                 })},
        {"unreadable",
         [=] {
             // Too short and of an unknown kind, so the reader throws.
             return pack(&base, {{1, "a"}}, {{9, 9}});
         },
         0,
         refusal(RefusalReason::Unreadable, [](Refusal& r) { r.phrase = "is no test picture"; })},
        {"index_shows_another_colour",
         [=] {
             // The pixel at column 3, row 4 is the only one using the recoloured entry, so the
             // refusal must name that place, the colour the file shows and the colour the archive
             // has for index 5.
             return pack(&base, {{1, "a"}}, {pictureFile(kEntry5Recoloured, withIndex5At(3, 4))});
         },
         0,
         refusal(RefusalReason::IndexColor,
                 [](Refusal& r) {
                     r.index = 5;
                     r.column = 3;
                     r.row = 4;
                     r.shown = {0x11, 0x22, 0x33};
                     r.expected = rgbOfPaletteEntry(distinctPalette()[5]);
                 })},
        {"truecolour",
         [=] {
             // Without remapping, a truecolour picture is refused outright, before any single
             // colour matters.
             return pack(&base, {{1, "a"}}, {pictureFile(kTruecolour, withIndex5At(3, 4))});
         },
         0, refusal(RefusalReason::Truecolour)},
        {"truecolour_gives_a_new_archive_no_palette",
         [=] {
             // With no base, the palette would have to come from the picture, and a truecolour one
             // has none.
             return pack(nullptr, {{0, "a"}}, {pictureFile(kTruecolour, withIndex5At(3, 4))});
         },
         0, refusal(RefusalReason::NoPaletteToGive)},
        {"remapped_colour_missing",
         [=] {
             // With remapping on, the colours are looked up instead, and #990000 is not found. The
             // transparent pixels in the rows above are not what gets reported.
             return pack(&base, {{1, "a"}}, {pictureFile(kTruecolour, withIndex5At(3, 4))}, true);
         },
         0,
         refusal(RefusalReason::ColorMissing,
                 [](Refusal& r) {
                     r.column = 3;
                     r.row = 4;
                     r.shown = {0x99, 0, 0};
                 })},
        {"shape",
         [=] {
             // The width of 16 is one short of the least allowed; the height of 20 would do.
             return pack(&base, {{1, "a"}}, {pictureFile(kArchiveColours, blankPicture(16, 20))});
         },
         0,
         refusal(RefusalReason::Shape,
                 [](Refusal& r) {
                     r.phrase = "is 16 x 20 pixels; an archive's pictures are at least 17 x 17";
                 })},
    };
}

class ArchivePackerRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ArchivePackerRefusal, GivesTheReasonAndItsValues) {
    // Kept in a local variable because refused points into its list of numbers.
    const PackResult result = GetParam().pack().result;
    const PackedNumber* refused = result.firstRefused();
    ASSERT_NE(refused, nullptr);
    // Compares addresses, so it proves which place was refused and not just that an equal entry
    // exists.
    EXPECT_EQ(refused, &result.numbers[GetParam().refused]);
    EXPECT_EQ(refused->outcome, PackOutcome::Refused);
    ASSERT_TRUE(refused->refusal.has_value());
    EXPECT_EQ(fieldsOf(*refused->refusal), fieldsOf(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchivePackerRefusal, ::testing::ValuesIn(refusalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vork
