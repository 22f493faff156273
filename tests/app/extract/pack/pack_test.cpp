// vork74-extract pack: what goes in comes out byte for byte and nothing else
// changes, over the test archives and pictures of many shapes; every refusal
// names the file and what is at fault; the output is complete or absent.

#include "app/extract/pack/pack_run.h"
#include "archive/archive_comparison.h"
#include "archive/archive_reader.h"
#include "archive/file_stream.h"
#include "archive/rendered_picture.h"
#include "archive/save_name.h"
#include "codecs/picture_formats.h"
#include "tests/support/extract_fixtures.h"
#include "tests/support/libpng_file.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/subprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include <sys/stat.h>

namespace vork {
namespace {

using testing::exportedBmpOf;
using testing::readBytes;
using testing::runExtract;
using testing::ScratchDir;

// Exports one archive into a new folder under the scratch directory and returns the folder's path.
// Hidden pictures are exported too, so a caller that compares two such folders also sees changes
// behind the counted run. A failed export is recorded as a test failure but does not stop the
// caller, since ASSERT cannot be used in a function that returns a value.
std::string exportDirectory(const ScratchDir& scratch, const std::string& archive,
                            const std::string& name) {
    const std::string dir = scratch.path(name);
    std::filesystem::create_directory(dir);
    ExportOptions options;
    options.archives = {archive};
    options.outputDirectory = dir;
    options.allMarkedRecords = true;
    EXPECT_EQ(testing::exportInProcess(options), 0);
    return dir;
}

// Runs the pack inside the test process, which lets a test preset the stop signal. The options
// come by value because the pictures are added to this copy. The report on standard output is
// dropped; the error text is handed out only if the caller passes err.
int packInProcess(PackOptions options,
                  const std::vector<std::pair<std::uint32_t, std::string>>& pictures,
                  std::string* err = nullptr, int stopSignal = 0) {
    for (const auto& [number, path] : pictures) options.pictures.push_back({number, path});
    // Callers may list the pictures in any order; runPack gets them by ascending number.
    std::sort(options.pictures.begin(), options.pictures.end(),
              [](const PackInput& a, const PackInput& b) { return a.number < b.number; });
    options.jobs = 3;
    // A value other than 0 stands for a signal that arrived before the pack began, so the outcome
    // does not depend on timing.
    const std::atomic<int> stop{stopSignal};
    std::ostringstream out;
    std::ostringstream errText;
    const int status = runPack(options, out, errText, stop);
    if (err) *err = errText.str();
    return status;
}

// The table starts zeroed and a missing tile count is taken as 0, so an archive too short to hold
// a count does not dereference an empty optional here.
ColorTable paletteOf(const std::vector<std::uint8_t>& archive) {
    const MemorySource source(archive);
    ColorTable palette{};
    readPalette(source, readTileCount(source).value_or(0), palette);
    return palette;
}

// Counts the records that fit between the start of the image table and the end of the file, marked
// or not; the division drops a record cut short. The result is also the number the next added
// picture gets: with records 0 to 5 it is 6. The archive must hold a tile count and reach its
// table, or the unsigned subtraction wraps.
std::uint32_t wholeRecords(const std::vector<std::uint8_t>& archive) {
    const MemorySource source(archive);
    return std::uint32_t((archive.size() - imageTableOffset(*readTileCount(source))) /
                         chr::kImageRecordSize);
}

// A PNG palette chunk's bytes for palette.
std::vector<std::uint8_t> plteOf(const ColorTable& palette) {
    // PLTE stores three bytes an entry in the order red, green, blue, so entry 0x102030 becomes 10
    // 20 30 whatever the byte order of the integer in memory.
    std::vector<std::uint8_t> plte;
    for (const PaletteEntry entry : palette) {
        const Rgb rgb = rgbOfPaletteEntry(entry);
        plte.insert(plte.end(), {rgb.red, rgb.green, rgb.blue});
    }
    return plte;
}

// The file the export names for number, under the archive name stem.
std::string exportedName(const std::string& stem, std::uint32_t number) {
    // For example, "new" and 0 give "new_0000.bmp". The stem is the archive's file name without
    // its extension, which is why the tests must know what they called the output.
    return stem + "_" + formatPictureNumber(number) + ".bmp";
}

class PackRoundTrip : public ::testing::TestWithParam<testing::TestArchive> {};

// Replaces the first record and adds one after the last: every edited
// picture comes back as the file that went in, every other one, counted or
// hidden, as the base gave it, and diff names exactly the edited numbers.
TEST_P(PackRoundTrip, GivesBackWhatWentInAndKeepsEverythingElse) {
    // The base is exported before the pack and the result after it. The expected folder is then
    // put together from the edits and the untouched files of the first export, and compared with
    // the second.
    const testing::TestArchive& archive = GetParam();
    const ScratchDir scratch;
    const std::string base = scratch.write("base.chr", archive.bytes);
    const std::string before = exportDirectory(scratch, base, "before");

    // Seeding with the archive's size makes a failing case repeat exactly, while archives of
    // different sizes get different pictures.
    std::mt19937 random(archive.bytes.size());
    // The edits are drawn with the base's own palette, since pack refuses a picture whose used
    // colours differ from the archive's.
    const ColorTable palette = paletteOf(archive.bytes);
    std::map<std::string, std::vector<std::uint8_t>> edited;
    std::vector<std::pair<std::uint32_t, std::string>> pictures;
    // Number 0 replaces the first record and the count of whole records adds one behind the last.
    // This needs a base with at least one whole record; with none, both numbers would be 0.
    for (const std::uint32_t number : {0u, wholeRecords(archive.bytes)}) {
        // 17 is the smallest side pack accepts, and 512 is the side of the canvas.
        std::uniform_int_distribution<int> side(17, 512);
        const auto bmp =
            exportedBmpOf(testing::randomPicture(random, side(random), side(random)), palette);
        pictures.emplace_back(number, scratch.write("edit" + std::to_string(number) + ".bmp", bmp));
        // Filed under the name the second export will give it: the output is new.chr, so its files
        // start with "new".
        edited[exportedName("new", number)] = bmp;
    }
    PackOptions options;
    options.base = base;
    options.output = scratch.path("new.chr");
    std::string err;
    ASSERT_EQ(packInProcess(options, pictures, &err), 0) << err;

    const auto after = testing::filesIn(exportDirectory(scratch, options.output, "after"));
    auto expected = edited;
    for (const auto& [name, bytes] : testing::filesIn(before)) {
        // Cuts the four letters of "base", so "base_0003.bmp" becomes "new_0003.bmp" and can be
        // looked up among the new archive's files.
        const std::string newName = "new" + name.substr(4);
        // An edited number keeps the edit; the base's old picture of that number must not come
        // back.
        if (!expected.count(newName)) expected[newName] = bytes;
    }
    // Equal sizes, together with each expected name being found below, mean that the new archive
    // exports no picture beyond the expected ones.
    ASSERT_EQ(after.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        // ASSERT rather than EXPECT, because at() would throw on a missing name and hide which one
        // it was.
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_TRUE(after.at(name) == bytes) << name;
    }
    const auto newBytes = readBytes(options.output);
    const auto differences =
        compareArchives(MemorySource(archive.bytes), MemorySource(newBytes), true).pictures;
    std::vector<std::uint32_t> numbers;
    for (const auto& difference : differences) numbers.push_back(difference.number);
    // The list must hold the two numbers in this order, 0 first, and nothing else; an untouched
    // picture reported as different fails here even if its export matched.
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{pictures[0].first, pictures[1].first}));
}

// The archives used as a base by the two suites below. The filter goes by name: wholeRecords
// subtracts the table's offset from the file's size, so an archive that ends before its table must
// be left out here as well if one is added to the list.
std::vector<testing::TestArchive> packableArchives() {
    std::vector<testing::TestArchive> archives;
    for (auto& archive : testing::allTestArchives()) {
        if (archive.name != "huge_tile_count") archives.push_back(std::move(archive));
    }
    return archives;
}

// The generator turns the archive's name into the test's name, so it may hold only letters, digits
// and underscores and must differ from the others.
INSTANTIATE_TEST_SUITE_P(Archives, PackRoundTrip, ::testing::ValuesIn(packableArchives()),
                         [](const auto& info) { return info.param.name; });

// Replaces the only picture by a larger one, so that new tiles push the palette and the table
// back, then looks for the parts of the base that must survive the move.
TEST(PackWithBase, KeepsTheHeaderAndTheBytesAfterTheImageTable) {
    ArchiveContents contents;
    contents.palette = testing::distinctPalette();
    contents.addPicture({testing::countingTile(0, 0)});
    auto bytes = encodeArchive(contents);
    // Gives each header byte a value that tells its position, i + 1. The four bytes of the tile
    // count are left alone, because the palette and the table are found through them.
    for (std::size_t i = 0; i < chr::kHeaderSize; ++i) {
        if (i < chr::kTileCountOffset || i >= chr::kTileCountOffset + 4)
            bytes[i] = std::uint8_t(i + 1);
    }
    // Three bytes are too few for an image record, whose first tile and tile count alone are
    // 32-bit numbers, so they are a tail behind the table and not one more record.
    bytes.insert(bytes.end(), {0xEE, 0xDD, 0xCC});
    const ScratchDir scratch;
    const std::string base = scratch.write("base.chr", bytes);
    std::mt19937 random(5);
    // 30 x 30 does not fit the base's single 16 x 16 tile, so the picture cannot be written in
    // place.
    const auto bmp = exportedBmpOf(testing::randomPicture(random, 30, 30), contents.palette);
    PackOptions options;
    options.base = base;
    options.output = scratch.path("new.chr");
    ASSERT_EQ(packInProcess(options, {{0, scratch.write("p.bmp", bmp)}}), 0);
    const auto packed = readBytes(options.output);
    // The count is skipped again, this time because the added tiles change it.
    for (std::size_t i = 0; i < chr::kHeaderSize; ++i) {
        if (i < chr::kTileCountOffset || i >= chr::kTileCountOffset + 4) {
            EXPECT_EQ(packed[i], bytes[i]) << i;
        }
    }
    // Counted from the end of the file, since the added tiles move the table and the tail behind
    // it.
    EXPECT_EQ(std::vector<std::uint8_t>(packed.end() - 3, packed.end()),
              (std::vector<std::uint8_t>{0xEE, 0xDD, 0xCC}));
    // The base's tile stays where it was.
    EXPECT_TRUE(std::equal(bytes.begin() + chr::kHeaderSize, bytes.begin() + long(tileOffset(1)),
                           packed.begin() + chr::kHeaderSize));
}

// Every picture an export writes, in each of its forms, packed back onto the
// archive it came from: each file shows what the base shows, so the new
// archive is the base byte for byte, holes, hidden pictures and damaged
// records included. The pictures go in as the folder the export filled.
struct ExportForm {
    // The name ends up in the test's name. Without a background the export's own default applies.
    std::string name;
    PictureFormat format = PictureFormat::Bmp;
    bool transparent = false;
    std::optional<TColor> background;
};

// Used by GoogleTest to show the parameter in a failure message, in place of a dump of its bytes.
void PrintTo(const ExportForm& form, std::ostream* out) { *out << form.name; }

// Each format plain, on a user background, and transparent where it can be.
std::vector<ExportForm> exportForms() {
    // Built from the table of formats, so a format added there is tested without a change here.
    // The transparent form is made only for rows that allow it.
    std::vector<ExportForm> forms;
    for (const PictureFormatRow& row : pictureFormatRows()) {
        const std::string name(row.name);
        forms.push_back({name, row.format, false, {}});
        forms.push_back({name + "_background", row.format, false, TColor{0x0080FF}});
        if (row.takesTransparency) forms.push_back({name + "_transparent", row.format, true, {}});
    }
    return forms;
}

// Combine pairs each archive with each form, so the number of tests is the product of the two
// lists.
class PackBackUnchanged
    : public ::testing::TestWithParam<std::tuple<testing::TestArchive, ExportForm>> {};

// The pictures go out through the export and come back through the program, which takes their
// numbers from the file names. Byte equality with the base is a stronger check than equal
// pictures: it also covers tile order, records and anything behind the table.
TEST_P(PackBackUnchanged, GivesTheBaseBackByteForByte) {
    const auto& [archive, form] = GetParam();
    const ScratchDir scratch;
    const std::string base = scratch.write("base.chr", archive.bytes);
    const std::string dir = scratch.path("pictures");
    std::filesystem::create_directory(dir);
    ExportOptions options;
    options.archives = {base};
    options.outputDirectory = dir;
    // With the hidden pictures exported as well, pack has to recognise them as unchanged too, and
    // not only the counted ones.
    options.allMarkedRecords = true;
    options.format = form.format;
    options.transparent = form.transparent;
    // A background changes the colour that index 0 shows in the files. They still match the base,
    // because pack leaves entry 0 out of its comparison of colours.
    options.background = form.background;
    ASSERT_EQ(testing::exportInProcess(options), 0);
    // An archive that exports nothing leaves an empty folder, which pack refuses with status 2, so
    // the case is skipped instead of failing.
    if (testing::filesIn(dir).empty()) GTEST_SKIP() << "no picture to pack";

    const std::string output = scratch.path("new.chr");
    const auto outcome = runExtract({"pack", "--base", base, dir, "-o", output, "--json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(readBytes(output) == archive.bytes);
    // The report has to agree with the bytes: no picture may be called appended when the archive
    // came out the same.
    EXPECT_EQ(outcome.out.find("\"result\": \"appended\""), std::string::npos) << outcome.out;
    // Hidden pictures that are given back unchanged must not bring up the warning about pictures
    // behind the counted ones.
    EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(Forms, PackBackUnchanged,
                         ::testing::Combine(::testing::ValuesIn(packableArchives()),
                                            ::testing::ValuesIn(exportForms())),
                         [](const auto& info) {
                             // Both parts are needed to make the name unique, since each archive
                             // occurs once for each form.
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

// A base for writing edits in place. Picture 0: tiles at columns 0 and 32,
// columns 24 to 31 between them uncovered, and a third tile over columns 8
// to 23; picture 1: one tile whose pixels another record, hidden behind an
// unmarked one, shows too; picture 3 is that hidden record. Picture 4, hidden
// too, has two tiles, the first of them also the last of hidden picture 5,
// whose run starts at picture 1's tile.
std::vector<std::uint8_t> inPlaceBase() {
    // Tiles are numbered in the order they are added: picture 0 has tiles 0 to 2, picture 1 has
    // tile 3 and picture 4 has tiles 4 and 5. The records pushed by hand hold first tile, tile
    // count and marker. So record 3 shows tile 3 again, and record 5 covers tiles 3 and 4, sharing
    // one tile with picture 1 and one with picture 4.
    ArchiveContents contents;
    contents.palette = testing::distinctPalette();
    contents.addPicture({testing::countingTile(0, 0, 1), testing::countingTile(32, 0, 7),
                         testing::solidTile(8, 0, 9)});
    contents.addPicture({testing::countingTile(0, 0, 3)});
    // A record without the marker ends the counted run at picture 1; the records behind it are
    // hidden.
    contents.images.push_back({0, 0, 0});
    contents.images.push_back({3, 1, chr::ImageMarker});
    contents.addPicture({testing::countingTile(0, 0, 5), testing::countingTile(16, 0, 6)});
    contents.images.push_back({3, 2, chr::ImageMarker});
    return encodeArchive(contents);
}

// The bytes of base's tile table that a tile's pixels hold.
bool inTilePixels(std::size_t offset, std::uint32_t tile) {
    // The range starts behind the tile's header and ends where the next tile starts. A change in a
    // tile's header therefore counts as a change outside its pixels.
    return offset >= tileOffset(tile) + chr::kTileHeaderSize && offset < tileOffset(tile + 1);
}

// One edit of one picture of inPlaceBase and what pack must make of it. For results other than
// "rewritten_in_place" the list of tiles stays empty and is not read. The options are added to the
// end of the command line.
struct InPlaceCase {
    std::string name;
    std::uint32_t number = 0;
    std::function<void(IndexedPicture&)> edit;
    std::string result;                    // as --json reports it
    std::vector<std::uint32_t> rewritten;  // the record's tiles, whose pixels may differ
    std::vector<std::string> options;
};

void PrintTo(const InPlaceCase& edit, std::ostream* out) { *out << edit.name; }

std::vector<InPlaceCase> inPlaceCases() {
    // Makes an edit that sets one pixel. Column, row and index are captured by value because the
    // edit runs long after this call; the width is taken from the picture at that time.
    const auto set = [](int column, int row, std::uint8_t index) {
        return [=](IndexedPicture& picture) {
            picture.pixels[std::size_t(row) * picture.width + column] = index;
        };
    };
    // Worked through for picture 0, whose tiles cover rows 0 to 15: column 10 lies in tile 0 and
    // in tile 2 over it, column 40 in tile 1 alone, and column 28 in the gap between columns 23
    // and 32, where no tile can take the pixel. An edit of tile 3 or 4 would also show in a hidden
    // record, so pictures 1 and 4 are appended instead.
    return {
        {"under_the_overlapping_tile", 0, set(10, 3, 200), "rewritten_in_place", {0, 1, 2}, {}},
        {"under_one_tile_alone", 0, set(40, 15, 200), "rewritten_in_place", {0, 1, 2}, {}},
        {"cleared_to_zero", 0, set(2, 2, 0), "rewritten_in_place", {0, 1, 2}, {}},
        {"a_pixel_no_tile_covers", 0, set(28, 3, 5), "appended", {}, {}},
        {"another_size",
         0,
         [](IndexedPicture& picture) {
             // The tiles of picture 0 reach to column 47, so a picture 40 wide cannot have the
             // same size. The one non-zero pixel keeps it from being blank.
             picture = {40, 17, std::vector<std::uint8_t>(40 * 17)};
             picture.pixels[0] = 5;
         },
         "appended",
         {},
         {}},
        {"a_tile_a_hidden_record_shows", 1, set(1, 1, 200), "appended", {}, {}},
        {"a_tile_a_run_from_an_earlier_tile_covers", 4, set(1, 1, 200), "appended", {}, {}},
        {"as_wide_with_rows_of_its_own",
         0,
         [](IndexedPicture& picture) {
             // The width stays, so resize adds zeroed rows at the end and leaves the old pixels
             // where they were; a changed width would shift each row.
             picture.height += 13;
             picture.pixels.resize(std::size_t(picture.width) * picture.height);
             // Row 25, column 5 lies below row 15, the last one the record's tiles cover, so new
             // tiles are needed although the width agrees.
             picture.pixels[std::size_t(25) * picture.width + 5] = 5;
         },
         "appended",
         {},
         {}},
        {"append_asked_for", 0, set(10, 3, 200), "appended", {}, {"--append"}},
        {"unchanged_with_append", 0, [](IndexedPicture&) {}, "appended", {}, {"--append"}},
    };
}

// Each case packs one edited picture onto the same base and is checked in three ways: by the
// reported result, by the bytes that may differ, and by what the new archive shows.
class PackInPlace : public ::testing::TestWithParam<InPlaceCase> {};

// An edit that the record's own tiles can take keeps the archive's size and
// every byte but those tiles' pixels; any other is appended and leaves the
// base's bytes before its palette as they were. Either way the export gives
// the edit back and every other number, hidden ones too, shows what it
// showed.
TEST_P(PackInPlace, WritesTheEditIntoTheBaseLayoutWhereItCan) {
    const InPlaceCase& edit = GetParam();
    const ScratchDir scratch;
    const auto baseBytes = inPlaceBase();
    const std::string base = scratch.write("base.chr", baseBytes);
    const MemorySource baseSource(baseBytes);
    // The edit starts from the picture as the base shows it, so apart from what the case changes
    // there is no difference that could turn an in-place result into an appended one.
    IndexedPicture picture =
        indexedPictureOf(renderPicture(baseSource, edit.number, std::nullopt).picture);
    edit.edit(picture);
    const auto bmp = exportedBmpOf(picture, testing::distinctPalette());
    // The file name carries no number; the argument below gives it as NUMBER=FILE.
    const std::string file = scratch.write("edit.bmp", bmp);

    const std::string output = scratch.path("new.chr");
    std::vector<std::string> arguments = {
        "pack", "--base", base, std::to_string(edit.number) + "=" + file, "-o", output, "--json"};
    arguments.insert(arguments.end(), edit.options.begin(), edit.options.end());
    const auto outcome = runExtract(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("\"result\": \"" + edit.result + "\""), std::string::npos)
        << outcome.out;

    const auto packed = readBytes(output);
    if (edit.result == "rewritten_in_place") {
        // Equal size means that no tile and no record was added. It also keeps the loop below
        // within both buffers.
        ASSERT_EQ(packed.size(), baseBytes.size());
        for (std::size_t i = 0; i < packed.size(); ++i) {
            if (packed[i] == baseBytes[i]) continue;
            // Only bytes that differ get here, and each must lie in the pixels of one of the
            // record's own tiles. The tile count, tile positions, palette and table are thus held
            // to be unchanged.
            EXPECT_TRUE(std::any_of(edit.rewritten.begin(), edit.rewritten.end(),
                                    [i](std::uint32_t tile) { return inTilePixels(i, tile); }))
                << "byte " << i;
        }
    } else {
        const MemorySource source(baseBytes);
        const std::uint64_t tiles = *readTileCount(source);
        ASSERT_GT(packed.size(), baseBytes.size());
        // Compares from behind the tile count up to the base's palette, that is the rest of the
        // header and the base's tiles. The count is left out because it grows, and the palette
        // because the new tiles come before it.
        EXPECT_TRUE(std::equal(baseBytes.begin() + chr::kTileCountOffset + 4,
                               baseBytes.begin() + std::ptrdiff_t(paletteOffset(tiles)),
                               packed.begin() + chr::kTileCountOffset + 4));
    }
    const std::string back = scratch.path("back.bmp");
    EXPECT_TRUE(testing::exportImageToBmpBytes(output, edit.number, back) == bmp);
    const auto differences =
        compareArchives(MemorySource(baseBytes), MemorySource(packed), true).pictures;
    // Passes on an empty list as well: the case that appends an unchanged picture alters the
    // layout but not what any number shows.
    for (const auto& difference : differences) EXPECT_EQ(difference.number, edit.number);
}

INSTANTIATE_TEST_SUITE_P(Edits, PackInPlace, ::testing::ValuesIn(inPlaceCases()),
                         [](const auto& info) { return info.param.name; });

// A base whose image table holds a hole of 4.8 GB between picture 0 and a
// hidden picture: the new archive holds the same hole, unread and unwritten,
// so the hidden picture keeps its number.
TEST(PackWithBase, KeepsTheHolesOfASparseBaseAndEveryNumberBehindThem) {
    // The archive is far larger than the disk space it takes, so this test reads it through file
    // streams and never loads it whole.
    const ScratchDir scratch;
    const std::string base = testing::writeHoleTableArchive(scratch.path("sparse.chr"), 2, 1);
    std::mt19937 random(27);
    const auto bmp =
        exportedBmpOf(testing::randomPicture(random, 40, 30), testing::distinctPalette());
    const std::string output = scratch.path("new.chr");
    const auto outcome =
        runExtract({"pack", "--base", base, "0=" + scratch.write("edit.bmp", bmp), "-o", output});
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    const FileStream before = FileStream::openRead(base);
    const FileStream after = FileStream::openRead(output);
    // The hidden picture is rendered under the same number from both archives; if the hole had
    // been closed up or lost, another record or none would be found there.
    const RenderedPicture hidden = renderPicture(before, testing::kRecordAfterHole, std::nullopt);
    const RenderedPicture kept = renderPicture(after, testing::kRecordAfterHole, std::nullopt);
    // Checked first, so that two canvases that are equal only because neither record holds a
    // picture cannot pass.
    ASSERT_TRUE(kept.holdsPicture());
    EXPECT_EQ(kept.picture.canvas, hidden.picture.canvas);
    // The file grew, so the edit was appended and the table behind the new tiles had to move
    // together with its hole.
    EXPECT_GT(after.size(), before.size());
    struct stat info {};
    ASSERT_EQ(::stat(output.c_str(), &info), 0);
    // On Linux st_blocks counts units of 512 bytes that are really allocated. Less than 1 MiB for
    // a file of several GB shows that the hole was not filled with zeros.
    EXPECT_LT(std::uint64_t(info.st_blocks) * 512, std::uint64_t{1} << 20);
    EXPECT_TRUE(testing::exportImageToBmpBytes(output, 0, scratch.path("back.bmp")) == bmp);
}

// A base of two pictures, an unmarked record and a hidden picture: a picture
// given past the counted run, for a new number or onto the hidden picture, is
// packed with a warning, with --dry-run --json too (on standard error, the
// report on standard output); one that closes the gap draws the hidden one
// into the count and needs none.
TEST(PackWithBase, WarnsOfAPictureThatOnlyTheHiddenModeShows) {
    ArchiveContents contents;
    contents.palette = testing::distinctPalette();
    // Makes four pictures, 0 to 3, each with one tile of its own.
    for (std::uint16_t i = 0; i < 4; ++i) contents.addPicture({testing::countingTile(i, 0, 1)});
    // Clearing the marker of record 2 leaves 0 and 1 counted and hides 3; the next free number is
    // 4.
    contents.images[2].marker = 0;
    const ScratchDir scratch;
    const std::string base = scratch.write("base.chr", encodeArchive(contents));
    std::mt19937 random(8);
    const std::string picture = scratch.write(
        "p.bmp", exportedBmpOf(testing::randomPicture(random, 20, 20), contents.palette));
    // 4 is added behind the gap and 3 replaces the hidden picture, so both stay hidden. 2 fills
    // the gap, after which 0 to 3 are one counted run.
    const struct {
        std::uint32_t number;
        bool warned;
    } cases[] = {{4, true}, {3, true}, {2, false}};
    for (const auto& given : cases) {
        // Each number is packed twice, once for real and once as a dry run with a JSON report; the
        // warning must be the same.
        for (const std::vector<std::string>& report :
             {std::vector<std::string>{}, std::vector<std::string>{"--dry-run", "--json"}}) {
            SCOPED_TRACE(std::to_string(given.number) + (report.empty() ? "" : " --json"));
            // --force is needed because the first real run leaves new.chr behind for the runs
            // after it.
            std::vector<std::string> arguments = {
                "pack",   "--base",
                base,     std::to_string(given.number) + "=" + picture,
                "-o",     scratch.path("new.chr"),
                "--force"};
            arguments.insert(arguments.end(), report.begin(), report.end());
            const auto outcome = runExtract(arguments);
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            const std::string warning =
                "vork74-extract: warning: picture " + formatPictureNumber(given.number) + " (\"" +
                picture + "\") lies behind the counted pictures of \"" + scratch.path("new.chr") +
                "\" (0 to 1): only the viewer's hidden "
                "mode and export --hidden show it\n";
            // The whole of standard error is compared, so a second warning or any other message
            // fails too.
            EXPECT_EQ(outcome.err, given.warned ? warning : "");
            if (!report.empty()) {
                // The first 11 characters are the start of the report, so standard output holds
                // the JSON with no warning in front of it.
                EXPECT_EQ(outcome.out.substr(0, 11), "{\"output\": ");
            }
        }
    }
}

// --dry-run says what would change, with the size the archive would have,
// and writes nothing; --json with it reports each number.
TEST(PackDryRun, SaysWhatWouldChangeAndWritesNothing) {
    // The folder holds one picture of each kind, a changed, an unchanged and an added one, and a
    // file that is no picture. Their numbers come from the file names.
    const ScratchDir scratch;
    const auto baseBytes = inPlaceBase();
    const std::string base = scratch.write("base.chr", baseBytes);
    const std::string dir = scratch.path("pictures");
    std::filesystem::create_directory(dir);
    const MemorySource source(baseBytes);
    IndexedPicture edited = indexedPictureOf(renderPicture(source, 0, std::nullopt).picture);
    // Pixel 3 is row 0, column 3. Only tile 0 covers it, as tile 2 starts at column 8, which is
    // why the report must say 1 tile.
    edited.pixels[3] = 77;
    scratch.write("pictures/base_0000.bmp", exportedBmpOf(edited, testing::distinctPalette()));
    // Picture 1 goes in with the pixels the base shows, but as a PNG: unchanged is judged by the
    // picture and not by the file's form. One tile at 0, 0 makes a picture of 17 x 17.
    testing::writePng(dir + "/base_0001.png", 17, 17,
                      indexedPictureOf(renderPicture(source, 1, std::nullopt).picture).pixels,
                      {3, 8, false, plteOf(testing::distinctPalette()), {}});
    // The base has records 0 to 5, so 6 is the next free number. A single non-zero pixel at 0, 0
    // needs one tile.
    IndexedPicture added{17, 17, std::vector<std::uint8_t>(17 * 17)};
    added.pixels[0] = 1;
    scratch.write("pictures/base_0006.bmp", exportedBmpOf(added, testing::distinctPalette()));
    scratch.write("pictures/notes.txt", {'x'});
    const auto before = testing::filesIn(dir);

    const std::string output = scratch.path("new.chr");
    const auto text = runExtract({"pack", "--base", base, dir, "-o", output, "--dry-run"});
    ASSERT_EQ(text.status, 0) << text.err;
    // The text leaves out an unchanged picture and only counts it in the summary; the JSON below
    // lists it with 0 tiles.
    EXPECT_EQ(text.out.find("picture 0001"), std::string::npos) << text.out;
    EXPECT_NE(
        text.out.find("picture 0000 (\"" + dir + "/base_0000.bmp\"): rewritten in place, 1 tile\n"),
        std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("picture 0006 (\"" + dir + "/base_0006.bmp\"): added, 1 tile\n"),
              std::string::npos)
        << text.out;
    // The size grows by one tile and one image record, both for picture 6; rewriting picture 0
    // adds nothing. The three results add up to the 3 pictures named first.
    EXPECT_NE(
        text.out.find(
            "3 pictures would be packed into \"" + output +
            "\": 1 unchanged, 1 rewritten in place, 1 added, 1 tile rewritten, 1 tile added, " +
            std::to_string(baseBytes.size() + chr::kTileRecordSize + chr::kImageRecordSize) +
            " bytes; nothing written"),
        std::string::npos)
        << text.out;

    const auto json =
        runExtract({"pack", "--base", base, dir, "-o", output, "--dry-run", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"written\": false"), std::string::npos) << json.out;
    for (const std::string& part :
         {"{\"number\": 0, \"file\": \"" + dir +
              "/base_0000.bmp\", \"result\": \"rewritten_in_place\", \"tiles\": 1}",
          "{\"number\": 1, \"file\": \"" + dir +
              "/base_0001.png\", \"result\": \"unchanged\", \"tiles\": 0}",
          "{\"number\": 6, \"file\": \"" + dir +
              "/base_0006.bmp\", \"result\": \"added\", \"tiles\": 1}"}) {
        EXPECT_NE(json.out.find(part), std::string::npos) << json.out;
    }
    // The pictures are compared by content, so a dry run that touched its input would show as well
    // as one that left a file.
    EXPECT_EQ(testing::filesIn(dir), before);
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(PackFolder, WithoutPicturesIsRefused) {
    const ScratchDir scratch;
    const std::string dir = scratch.path("empty");
    std::filesystem::create_directory(dir);
    // The name ends in a number as an exported picture's does, but the extension is not a
    // picture's, so the file must not count as one.
    scratch.write("empty/notes_0001.txt", {'x'});
    const auto outcome = runExtract({"pack", dir, "-o", scratch.path("new.chr")});
    // The tests expect status 2 where the command line gives pack nothing it can work with, and 1
    // where a file's content or the output is at fault.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("empty\" holds no picture named as the export names them"),
              std::string::npos)
        << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(scratch.path("new.chr")));
}

// Pictures of many shapes, as BMP and as palette PNGs in every form the
// reader takes, packed into a new archive whose palette is the first
// picture's: the export gives each one back as the BMP of its pixels.
TEST(PackNewArchive, PicturesOfManyShapesAndFormsComeBackExactly) {
    const ScratchDir scratch;
    std::mt19937 random(74);
    const ColorTable palette = testing::randomPalette(random);
    const std::vector<std::uint8_t> plte = plteOf(palette);
    // Each form starts with PNG's colour type, 3 for palette pictures, and the 8 bits of an index.
    // The last member holds the alpha values of the palette's entries; the pictures must come back
    // the same with or without them.
    const std::vector<testing::PngForm> forms = {
        {3, 8, false, plte, {}},
        {3, 8, true, plte, {}},
        {3, 8, false, plte, {0}},  // index 0 see-through, as --transparent exports
        {3, 8, true, plte, std::vector<std::uint8_t>(256, 128)},
    };
    std::vector<std::pair<std::uint32_t, std::string>> pictures;
    std::vector<std::vector<std::uint8_t>> expected;
    std::uniform_int_distribution<int> side(17, 512);
    // Numbers 0, 1, 6 and 11 go in as BMP. The other twelve are PNGs that take the four forms in
    // turn by number % 4, so each form is used three times; form 0, for example, for 4, 8 and 12.
    for (std::uint32_t number = 0; number < 16; ++number) {
        const IndexedPicture picture = testing::randomPicture(random, side(random), side(random));
        const auto bmp = exportedBmpOf(picture, palette);
        expected.push_back(bmp);
        const std::string stem = scratch.path("pic_" + formatPictureNumber(number));
        if (number == 0 || number % 5 == 1) {
            pictures.emplace_back(number,
                                  scratch.write(stem.substr(stem.rfind('/') + 1) + ".bmp", bmp));
        } else {
            testing::writePng(stem + ".png", picture.width, picture.height, picture.pixels,
                              forms[number % forms.size()]);
            pictures.emplace_back(number, stem + ".png");
        }
    }
    PackOptions options;
    // Neither a base nor a palette is given, so the archive takes its palette from picture 0; the
    // others were made with the same one and agree with it.
    options.output = scratch.path("fresh.chr");
    std::string err;
    ASSERT_EQ(packInProcess(options, pictures, &err), 0) << err;
    const auto archive = readBytes(options.output);
    // With no base to copy from, the header bytes in front of the tile count must be zero.
    for (std::size_t i = 0; i < chr::kTileCountOffset; ++i) EXPECT_EQ(archive[i], 0) << i;
    const auto after = testing::filesIn(exportDirectory(scratch, options.output, "out"));
    ASSERT_EQ(after.size(), expected.size());
    for (std::uint32_t number = 0; number < expected.size(); ++number) {
        // expected was filled in number order from 0, so its index is the picture's number.
        EXPECT_TRUE(after.at(exportedName("fresh", number)) == expected[number]) << number;
    }
}

TEST(PackNewArchive, RemapTakesTruecolourPicturesAndGivesTheLowestIndex) {
    const ScratchDir scratch;
    // The entries not set stay 0x000000, the same as entry 0, so black has many indices as well
    // and must become 0.
    ColorTable palette{};
    palette[0] = 0x000000;
    palette[3] = 0x102030;
    palette[4] = 0x405060;
    palette[9] = 0x102030;  // again: index 3 is taken
    const std::string act = scratch.path("p.act");
    {
        std::vector<std::uint8_t> bytes;
        for (const PaletteEntry entry : palette) {
            // Writes the palette as an .act file: red, green and blue, one byte each, entry after
            // entry.
            const Rgb rgb = rgbOfPaletteEntry(entry);
            bytes.insert(bytes.end(), {rgb.red, rgb.green, rgb.blue});
        }
        scratch.write("p.act", bytes);
    }
    // RGBA: a see-through pixel of a colour the palette lacks, which becomes 0.
    const int width = 20, height = 18;
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4, 0);
    // Sets one pixel. Rows follow each other without gaps and a pixel takes four bytes, so 2, 1
    // starts at byte (1 * 20 + 2) * 4 = 88.
    const auto set = [&](int x, int y, std::array<std::uint8_t, 4> c) {
        std::copy(c.begin(), c.end(), rgba.begin() + (std::ptrdiff_t(y) * width + x) * 4);
    };
    for (int y = 0; y < height; ++y) {
        // Opaque black everywhere first, a colour the palette has; only the three pixels set next
        // differ.
        for (int x = 0; x < width; ++x) set(x, y, {0, 0, 0, 255});
    }
    set(1, 1, {0x10, 0x20, 0x30, 255});
    set(2, 1, {0x40, 0x50, 0x60, 255});
    set(3, 1, {0xAB, 0xCD, 0xEF, 0});
    // Colour type 6 is truecolour with alpha, so the file has no indices and remap has to look up
    // each colour.
    testing::writePng(scratch.path("rgba.png"), width, height, rgba, {6, 8, false, {}, {}});
    PackOptions options;
    options.palette = act;
    options.remap = true;
    options.output = scratch.path("remapped.chr");
    std::string err;
    ASSERT_EQ(packInProcess(options, {{0, scratch.path("rgba.png")}}, &err), 0) << err;
    const auto bytes = readBytes(options.output);
    const RenderedPicture rendered = renderPicture(MemorySource(bytes), 0, std::nullopt);
    // The width must stay 20 although the pixels that end up non-zero lie in columns 1 and 2.
    EXPECT_EQ(rendered.picture.width(), width);
    EXPECT_EQ(rendered.picture.at(1, 1), 3);
    EXPECT_EQ(rendered.picture.at(2, 1), 4);
    // 0xABCDEF is not in the palette. Were the pixel opaque, the picture would be refused, as the
    // case remap_colour_missing shows.
    EXPECT_EQ(rendered.picture.at(3, 1), 0);
    EXPECT_EQ(rendered.picture.at(5, 5), 0);
    // The palette is taken over entry by entry, with the colour that occurs twice still at 3 and
    // at 9.
    EXPECT_EQ(rendered.palette, palette);
}

TEST(PackNewArchive, TakesItsPaletteFromAnyPaletteFileOrArchive) {
    const ScratchDir scratch;
    std::mt19937 random(3);
    ArchiveContents source;
    source.palette = testing::randomPalette(random);
    source.addPicture({testing::countingTile(0, 0)});
    const std::string sourceArchive = scratch.write("source.chr", encodeArchive(source));
    const auto bmp = exportedBmpOf(testing::randomPicture(random, 40, 40), source.palette);
    const std::string picture = scratch.write("pic_0000.bmp", bmp);
    // For the three palette formats the program first writes the file itself, so this is a round
    // trip through its own writer and reader. "chr" gives the source archive directly.
    for (const std::string format : {"gpl", "act", "pal", "chr"}) {
        SCOPED_TRACE(format);
        std::string paletteFile = sourceArchive;
        if (format != "chr") {
            paletteFile = scratch.path("colours." + format);
            // No --format is given, so the extension of the output name alone says which format to
            // write.
            ASSERT_EQ(runExtract({"palette", sourceArchive, "-o", paletteFile}).status, 0);
        }
        const std::string output = scratch.path("from_" + format + ".chr");
        const auto outcome = runExtract({"pack", "--palette", paletteFile, picture, "-o", output});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // The whole table is compared, since the picture need not use each colour and would not
        // show a lost one.
        EXPECT_EQ(paletteOf(readBytes(output)), source.palette);
    }
}

// Refusals: each names the file and what is at fault, exits 1 and leaves
// nothing behind.
struct Refusal {
    std::string name;
    // Writes the input files of the case into the scratch directory and returns the command line.
    // It is a function because that directory exists only once the test runs.
    std::function<std::vector<std::string>(const ScratchDir&)> arguments;
    // Each part must occur in the error text. A message with paths in it is split around them, as
    // the scratch directory is not known beforehand.
    std::vector<std::string> messageParts;
    int status = 1;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// A base of two pictures, palette entry 5 #102030 and entry 0 #000000.
std::string refusalBase(const ScratchDir& scratch) {
    // A case may call this twice: the second call writes the same bytes to the same file and
    // returns the same path.
    ArchiveContents contents;
    contents.palette[5] = 0x102030;
    contents.palette[6] = 0x405060;
    contents.addPicture({testing::solidTile(0, 0, 5)});
    contents.addPicture({testing::solidTile(16, 0, 6)});
    return scratch.write("base.chr", encodeArchive(contents));
}

// A width x height BMP laid out as the export writes it, index 5 at (x, y),
// with the base's colours but entries 5 and 6 given as colour5 and colour6.
std::string refusalPicture(const ScratchDir& scratch, const std::string& name, int width,
                           int height, int x, int y, PaletteEntry colour5 = 0x102030,
                           PaletteEntry colour6 = 0x405060) {
    ColorTable palette{};
    palette[5] = colour5;
    palette[6] = colour6;
    IndexedPicture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
    // Index 5 is used at this one pixel and the rest is 0, so a message about a wrong colour can
    // name only this place.
    picture.pixels[std::size_t(y) * width + x] = 5;
    return scratch.write(name, exportedBmpOf(picture, palette));
}

// pack --base BASE NUMBER=x.bmp -o new.chr
std::function<std::vector<std::string>(const ScratchDir&)> givingNumber(const std::string& number) {
    // The number is captured by value, as the returned function outlives this call. The largest
    // number taken is 2147483647: it is read as a number and refused with status 1 for lying past
    // the base, while 2147483648 is no picture number and gives status 2.
    return [number](const ScratchDir& s) {
        return std::vector<std::string>{
            "pack",         "--base",
            refusalBase(s), number + "=" + refusalPicture(s, "x.bmp", 30, 30, 3, 4),
            "-o",           s.path("new.chr")};
    };
}

std::vector<Refusal> refusals() {
    return {
        {"colour",
         [](const ScratchDir& s) {
             // The file shows index 5 as 0x112233 where the base has 0x102030; column 3, row 4 is
             // the only pixel that uses it.
             return std::vector<std::string>{
                 "pack",         "--base",
                 refusalBase(s), refusalPicture(s, "pic_0001.bmp", 30, 30, 3, 4, 0x112233),
                 "-o",           s.path("new.chr")};
         },
         {"pic_0001.bmp\" shows index 5 as #112233 (first at column 3, row 4), but the archive's "
          "palette has #102030 there"}},
        {"narrow",
         [](const ScratchDir& s) {
             // The width is one pixel below the minimum of 17 while the height is large enough, so
             // only the width is at fault.
             return std::vector<std::string>{
                 "pack",      refusalPicture(s, "pic_0000.bmp", 16, 20, 3, 4),
                 "--palette", refusalBase(s),
                 "-o",        s.path("new.chr")};
         },
         {"pic_0000.bmp\" is 16 x 20 pixels; an archive's pictures are at least 17 x 17"}},
        {"last_column",
         [](const ScratchDir& s) {
             // Columns run from 0 to 29, so the pixel lies in the last one, which has to be zero.
             return std::vector<std::string>{
                 "pack", refusalPicture(s, "pic_0000.bmp", 30, 20, 29, 2), "-o", s.path("new.chr")};
         },
         {"pic_0000.bmp\" has a non-zero pixel at column 29, row 2 in its last column"}},
        {"output_is_the_base",
         [](const ScratchDir& s) {
             const std::string base = refusalBase(s);
             // A hard link gives the base a second name, so comparing paths would not notice that
             // the output is the same file. --force is given so that the existing file is not
             // itself the reason for the refusal.
             std::filesystem::create_hard_link(base, s.path("link.chr"));
             return std::vector<std::string>{"pack",
                                             "--base",
                                             base,
                                             "--force",
                                             refusalPicture(s, "pic_0000.bmp", 30, 30, 3, 4),
                                             "-o",
                                             s.path("link.chr")};
         },
         {"link.chr\" is the base archive", "base.chr\" itself; choose another output file"}},
        {"output_is_the_palette_archive",
         [](const ScratchDir& s) {
             // The palette archive is a copy under its own name; otherwise the output would be the
             // base as well and the other refusal would apply.
             const std::string palette = s.write("colours.chr", readBytes(refusalBase(s)));
             return std::vector<std::string>{
                 "pack",      "--base", refusalBase(s),
                 "--palette", palette,  refusalPicture(s, "pic_0000.bmp", 30, 30, 3, 4),
                 "-o",        palette,  "--force"};
         },
         {"colours.chr\" is the palette archive \"", "colours.chr\" itself"}},
        {"output_is_the_palette_file",
         [](const ScratchDir& s) {
             const std::string palette = s.path("colours.gpl");
             EXPECT_EQ(runExtract({"palette", refusalBase(s), "-o", palette}).status, 0);
             return std::vector<std::string>{
                 "pack",      refusalPicture(s, "pic_0000.bmp", 30, 30, 3, 4),
                 "--palette", palette,
                 "-o",        palette,
                 "--force"};
         },
         {"colours.gpl\" is the palette file \"", "colours.gpl\" itself"}},
        {"output_is_a_picture",
         [](const ScratchDir& s) {
             const std::string picture = refusalPicture(s, "pic_0000.bmp", 30, 30, 3, 4);
             // The output is a symbolic link to the picture, and writing through it must be
             // noticed by following the link.
             std::filesystem::create_symlink(picture, s.path("link.chr"));
             return std::vector<std::string>{"pack", "--base",           refusalBase(s), picture,
                                             "-o",   s.path("link.chr"), "--force"};
         },
         {"link.chr\" is the picture \"", "pic_0000.bmp\" itself"}},
        {"existing_output",
         [](const ScratchDir& s) {
             // The file exists before the run and --force is missing; the test also checks that
             // these three bytes are still there afterwards.
             s.write("new.chr", {1, 2, 3});
             return std::vector<std::string>{
                 "pack", refusalPicture(s, "pic_0000.bmp", 30, 30, 3, 4), "-o", s.path("new.chr")};
         },
         {"new.chr\" exists; --force replaces it"}},
        {"missing_number",
         [](const ScratchDir& s) {
             // Without a base the numbers must run from 0 without a gap; 0 and 2 leave out 1.
             return std::vector<std::string>{
                 "pack", refusalPicture(s, "pic_0000.bmp", 30, 30, 3, 4),
                 refusalPicture(s, "pic_0002.bmp", 30, 30, 3, 4), "-o", s.path("new.chr")};
         },
         {"picture 1 is missing", "pic_0002.bmp\" gives 2"}},
        {"past_the_base",
         givingNumber("3"),
         {"x.bmp\" gives picture 3, but \"",
          "base.chr\" has records 0 to 1; a picture replaces "
          "one of them or adds picture 2"}},
        {"colours_in_another_order",
         [](const ScratchDir& s) {
             // Entries 5 and 6 are swapped, so the colour index 5 shows does exist in the archive,
             // only at another index. That is what brings the hint about --remap.
             return std::vector<std::string>{
                 "pack",
                 "--base",
                 refusalBase(s),
                 refusalPicture(s, "pic_0001.bmp", 30, 30, 3, 4, 0x405060, 0x102030),
                 "-o",
                 s.path("new.chr")};
         },
         {"pic_0001.bmp\" shows index 5 as #405060",
          "in another order, and --remap maps each to "
          "the archive's index"}},
        {"base_too_short",
         [](const ScratchDir& s) {
             auto bytes = readBytes(refusalBase(s));
             // Cuts the archive to 600 bytes, inside the part that ends with the palette at byte
             // 1588 for two tiles.
             bytes.resize(600);
             return std::vector<std::string>{"pack",
                                             "--base",
                                             s.write("short.chr", bytes),
                                             refusalPicture(s, "pic_0000.bmp", 30, 30, 3, 4),
                                             "-o",
                                             s.path("new.chr")};
         },
         {"short.chr\" is too short for an archive: it ends at byte 600, before the end of its "
          "palette at byte 1588"}},
        {"truecolour",
         [](const ScratchDir& s) {
             // 20 x 20 pixels of three bytes are 1200. Colour type 2 is truecolour without a
             // palette, which needs --remap.
             testing::writePng(s.path("rgb_0000.png"), 20, 20, std::vector<std::uint8_t>(1200),
                               {2, 8, false, {}, {}});
             return std::vector<std::string>{
                 "pack", "--base", refusalBase(s), s.path("rgb_0000.png"), "-o", s.path("new.chr")};
         },
         {"rgb_0000.png\" is a truecolour picture", "--remap"}},
        {"remap_colour_missing",
         [](const ScratchDir& s) {
             std::vector<std::uint8_t> rgb(1200, 0);
             // Sets the red byte of pixel 2 * 20 + 7 = 47, at offset 141, which makes the colour
             // #990000. The remaining pixels are black, which the palette has.
             rgb[3 * (2 * 20 + 7)] = 0x99;  // column 7, row 2
             testing::writePng(s.path("rgb_0000.png"), 20, 20, rgb, {2, 8, false, {}, {}});
             return std::vector<std::string>{
                 "pack", "--remap",        "--base", refusalBase(s), s.path("rgb_0000.png"),
                 "-o",   s.path("new.chr")};
         },
         {"rgb_0000.png\" shows #990000 at column 7, row 2, a colour the archive's palette lacks"}},
        {"no_number",
         [](const ScratchDir& s) {
             return std::vector<std::string>{"pack", refusalPicture(s, "edited.bmp", 30, 30, 3, 4),
                                             "-o", s.path("new.chr")};
         },
         {"edited.bmp\" gives no picture number"},
         2},
        {"highest_picture_number",
         givingNumber("2147483647"),
         {"x.bmp\" gives picture 2147483647, but \""}},
        {"number_past_the_picture_numbers",
         givingNumber("2147483648"),
         {"2147483648=", "x.bmp\" gives no picture number", "the number up to 2147483647"},
         2},
        {"highest_32_bit_number",
         givingNumber("4294967295"),
         {"4294967295=", "x.bmp\" gives no picture number", "the number up to 2147483647"},
         2},
        {"number_twice",
         [](const ScratchDir& s) {
             // One number comes from the file name and the other from NUMBER=FILE, so the check
             // has to cover both ways together.
             return std::vector<std::string>{"pack", refusalPicture(s, "a_0000.bmp", 30, 30, 3, 4),
                                             "0=" + refusalPicture(s, "b.bmp", 30, 30, 3, 4), "-o",
                                             s.path("new.chr")};
         },
         {"a_0000.bmp\" and \"", "b.bmp\" both give picture 0"},
         2},
    };
}

class PackRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PackRefusal, NamesTheFileAndWhatIsAtFaultAndWritesNothing) {
    const ScratchDir scratch;
    // This creates the case's input files, so it must run before the folder is recorded.
    const auto arguments = GetParam().arguments(scratch);
    std::map<std::string, std::vector<std::uint8_t>> before;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path(""))) {
        before[entry.path().filename()] = readBytes(entry.path());
    }
    const testing::Outcome outcome = runExtract(arguments);
    EXPECT_EQ(outcome.status, GetParam().status);
    for (const std::string& part : GetParam().messageParts) {
        EXPECT_NE(outcome.err.find(part), std::string::npos) << outcome.err;
    }
    // Names and contents are compared: an input that was overwritten fails here just like a file
    // left behind.
    EXPECT_EQ(testing::filesIn(scratch.path("")), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackRefusal, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return info.param.name; });

TEST(PackColours, TheBackgroundEntryIsNotCompared) {
    const ScratchDir scratch;
    ColorTable palette{};
    palette[5] = 0x102030;
    palette[0] = 0xFF8000;  // as an export with --background FF8000 writes it
    std::mt19937 random(1);
    IndexedPicture picture = testing::randomPicture(random, 20, 20);
    // The random picture only provides the size. Filled with 0 apart from one pixel, it shows
    // almost nothing but the entry that differs from the base.
    std::fill(picture.pixels.begin(), picture.pixels.end(), 0);
    picture.pixels[0] = 5;
    const auto outcome = runExtract({"pack", "--base", refusalBase(scratch),
                                     scratch.write("bg_0001.bmp", exportedBmpOf(picture, palette)),
                                     "-o", scratch.path("new.chr")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
}

TEST(PackOutput, ForceReplacesAnExistingFile) {
    const ScratchDir scratch;
    const std::string output = scratch.write("new.chr", {1, 2, 3});
    const auto outcome =
        runExtract({"pack", "--base", refusalBase(scratch), "--force",
                    refusalPicture(scratch, "p_0001.bmp", 30, 30, 3, 4), "-o", output});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The old file had 3 bytes, so a larger one shows that it was replaced.
    EXPECT_GT(readBytes(output).size(), 3u);
    EXPECT_NE(outcome.out.find("1 picture packed into"), std::string::npos) << outcome.out;
}

// What a killed pack left is removed by the next one to that name, unless
// its writer still holds it locked; another name's stays.
TEST(PackOutput, ARerunRemovesTheTemporaryFileOfAKilledPack) {
    const ScratchDir scratch;
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const std::string killed = scratch.write(".new.chr.4242.0.part", {'x'});
    const std::string live = scratch.write(".new.chr.4242.1.part", {'x'});
    const std::string other = scratch.write(".other.chr.4242.0.part", {'x'});
    for (const std::string& path : {killed, live, other}) {
        // The three files get the same age, so age cannot be the reason why two of them stay.
        std::filesystem::last_write_time(path, old);
    }
    const testing::Outcome outcome = [&] {
        // The lock is held exactly while the program runs and is released when the lambda returns.
        const testing::ForeignLock writer(live);
        return runExtract({"pack", "--base", refusalBase(scratch),
                           refusalPicture(scratch, "p_0001.bmp", 30, 30, 3, 4), "-o",
                           scratch.path("new.chr")});
    }();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(PackOutput, AFullDiskLeavesNothingBehind) {
    const ScratchDir scratch;
    const std::string base = refusalBase(scratch);
    const std::string picture = refusalPicture(scratch, "p_0001.bmp", 30, 30, 3, 4);
    const auto before = testing::filesIn(scratch.path(""));
    testing::ChildSettings settings;
    // The archive's header, tiles and palette alone pass 1000 bytes, so the write must fail. The
    // limit is for the child only; the input files are already written.
    settings.fileSizeLimit = 1000;
    const auto outcome =
        runExtract({"pack", "--base", base, picture, "-o", scratch.path("new.chr")}, settings);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("Cannot write"), std::string::npos) << outcome.err;
    EXPECT_EQ(testing::filesIn(scratch.path("")), before);
}

// The archive -o - sends is the one -o FILE writes; nothing else goes to
// stdout, and no file is written, "-" least of all.
TEST(PackOutput, DashWritesTheArchiveToStandardOutput) {
    const ScratchDir scratch;
    const std::string base = refusalBase(scratch);
    const std::string picture = refusalPicture(scratch, "p_0001.bmp", 30, 30, 3, 4);
    ASSERT_EQ(runExtract({"pack", "--base", base, picture, "-o", scratch.path("file.chr")}).status,
              0);
    const auto expected = readBytes(scratch.path("file.chr"));
    const auto before = testing::filesIn(scratch.path(""));
    testing::ChildSettings settings;
    // The program runs in the scratch directory, so a file named "-" would turn up in the
    // comparison at the end.
    settings.workingDirectory = scratch.path("");
    const auto outcome = runExtract({"pack", "--base", base, picture, "-o", "-"}, settings);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, std::string(expected.begin(), expected.end()));
    // The summary moves to standard error, since standard output carries the archive and an extra
    // line would damage it.
    EXPECT_NE(outcome.err.find("1 picture packed into \"-\""), std::string::npos) << outcome.err;
    EXPECT_EQ(testing::filesIn(scratch.path("")), before);
}

TEST(PackOutput, DashIsRefusedWhenStandardOutputIsATerminal) {
    const ScratchDir scratch;
    const auto outcome = testing::runExtractOnTerminal(
        {"pack", refusalPicture(scratch, "p_0000.bmp", 30, 30, 3, 4), "-o", "-"}, "xterm",
        scratch.path(""));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.out.find("standard output is a terminal"), std::string::npos) << outcome.out;
    // The picture made for the test is the only file left, so the refusal created none.
    EXPECT_EQ(testing::namesIn(scratch.path("")), (std::vector<std::string>{"p_0000.bmp"}));
}

TEST(PackOutput, AStopSignalLeavesNothingBehind) {
    const ScratchDir scratch;
    const std::string base = refusalBase(scratch);
    const std::string picture = refusalPicture(scratch, "p_0001.bmp", 30, 30, 3, 4);
    const auto before = testing::filesIn(scratch.path(""));
    PackOptions options;
    options.base = base;
    options.output = scratch.path("new.chr");
    std::string err;
    // Signal 2 is SIGINT, and a program ended by a signal reports 128 plus its number, here 130.
    EXPECT_EQ(packInProcess(options, {{1, picture}}, &err, 2), 130);
    EXPECT_NE(err.find("interrupted"), std::string::npos) << err;
    EXPECT_EQ(testing::filesIn(scratch.path("")), before);
}

}  // namespace
}  // namespace vork
