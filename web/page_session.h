#pragma once
// What the page asks of one archive the user opened: its counts, a picture
// as the screen shows it, a thumbnail, the file the exporter writes in any
// format of the table, and what info tells of a picture. Every picture is read afresh from the
// archive, within a budget of tile data, so that no archive, however built, keeps the page waiting:
// a picture whose tiles hold more data than that, which no picture made to be seen does, is drawn
// as far as the budget reaches and reported as cut short.

#include "archive/archive_reader.h"
#include "archive/missing_numbers.h"
#include "archive/picture_damage.h"
#include "archive/rendered_picture.h"
#include "codecs/picture_formats.h"
#include "web/slice_source.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vork {

// Tile data read for one picture before it is cut short: a 512 x 512 canvas
// takes 1024 tiles, a quarter of a MiB.
inline constexpr std::uint64_t kPictureReadBudget = std::uint64_t{64} << 20;

struct ShownPicture {
    bool holdsPicture = false;
    bool cutShort = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width x height, rows top-down, opaque
};

// Picture number's file as the first stage of its format's row gives it:
// the whole file of a format that compresses nothing; else the file up to
// its compressed data and the data to compress, which the row's finishFile
// ends once the browser has compressed it.
struct PictureFile {
    std::uint32_t number = 0;
    std::string name;                        // the exporter's, UTF-8
    std::vector<std::uint8_t> bytes;         // empty when the record holds no picture
    std::vector<std::uint8_t> uncompressed;  // empty when whole
    bool whole = true;                       // bytes are the whole file
    std::uint32_t crc = 0;                   // of a whole file: the CRC-32 a zip entry needs
    bool cutShort = false;
};

// The files of consecutive pictures, for a zip.
struct PictureBatch {
    std::vector<PictureFile> files;
    std::uint64_t next = 0;  // the number the next batch starts from
};

struct PictureFacts {
    ImageRecord record;
    int width = 0;
    int height = 0;
    PictureDamage damage;
    bool cutShort = false;
};

class PageSession {
public:
    // archiveName: the file's name, from which the pictures' names are made.
    PageSession(std::uint64_t size, SliceReader read, std::string archiveName);

    std::uint32_t tileCount() const { return tileCount_; }
    std::int32_t imageCount() const { return imageCount_; }

    // Picture number in its palette, entry 0 replaced by background when
    // given; colours as the exported file shows them.
    const ShownPicture& show(std::uint32_t number, std::optional<TColor> background);
    // What info reports of the picture show gave last, found from the same
    // reading of its tiles: as facts(number) reports it.
    const PictureFacts& shownFacts() const { return shownFacts_; }

    // The same reduced to fit side x side by taking the pixel at the centre
    // of each area; never enlarged.
    const ShownPicture& thumbnail(std::uint32_t number, int side, std::optional<TColor> background);

    // Picture number's file in format, as vork74-extract export writes it
    // in look, byte for byte once whole; bytes empty when its record holds
    // no picture.
    const PictureFile& pictureFile(PictureFormat format, std::uint32_t number,
                                   const PictureLook& look);

    // The files, as pictureFile gives them, of the records from first to
    // last that hold a picture, in order, until their bytes reach byteBudget
    // (at least one file when there is one); of a format that compresses,
    // one file, which the browser compresses before the next. next is last
    // + 1 when the batch reaches last. Each file is handed over as
    // rendered, not copied.
    const PictureBatch& batch(PictureFormat format, std::uint32_t first, std::uint32_t last,
                              const PictureLook& look, std::size_t byteBudget);

    // Begins an export's walk over numbers, which takes the pictures choice
    // names: the batches that follow, over them in order, tell it which
    // numbers hold a picture.
    void beginExportRun(NumberRange numbers, PictureChoice choice);
    // Ends the walk begun last: the runs of its numbers that hold no
    // picture, ascending, as the exporter reports them for the choice, those
    // past the end of the file one run of their own.
    const std::vector<NumberRange>& endExportRun();

    // What info reports of picture number.
    PictureFacts facts(std::uint32_t number);

    // The first record from first to last (inclusive) that holds a picture.
    std::optional<std::uint32_t> nextMarked(std::uint32_t first, std::uint32_t last);

    // Where record number begins in the file: how far a walk of the image
    // table up to it has come through the file.
    std::uint64_t recordOffset(std::uint32_t number) const {
        return imageRecordOffset(tileCount_, number);
    }

private:
    // Renders number into rendered_, within the budget; tells whether it was
    // cut short.
    bool render(std::uint32_t number, std::optional<TColor> background);
    // Picture number's file in row's format into file.
    void renderFile(const PictureFormatRow& row, std::uint32_t number, const PictureLook& look,
                    PictureFile& file);
    // A stop for the tile walk of one picture, started now, that sets cutShort
    // when it ends the walk.
    StopRequest budgetFromHere(bool& cutShort) const;
    // What info reports of record, assembled as picture.
    PictureFacts factsOf(const ImageRecord& record, const Picture& picture, bool cutShort) const;
    // shown_ from rendered_, reduced to width x height.
    void fillShown(int width, int height);

    SliceSource archive_;
    std::string archiveName_;
    std::uint32_t tileCount_ = 0;
    std::int32_t imageCount_ = 0;
    RenderedPicture rendered_;
    RenderingBuffers rendering_;
    ShownPicture shown_;
    PictureFacts shownFacts_;
    PictureFile file_;
    PictureBatch batch_;
    // The export's walk under way: the numbers in the file, those past it.
    std::optional<MissingNumbers> missing_;
    std::optional<NumberRange> pastEnd_;
    std::vector<NumberRange> missingRuns_;
};

}  // namespace vork
