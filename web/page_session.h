#pragma once
// What the page asks of one archive the user opened: its counts, a picture
// as the screen shows it, a thumbnail, the BMP file the exporter writes, and
// what info tells of a picture. Every picture is read afresh from the archive,
// within a budget of tile data, so that no archive, however built, keeps the
// page waiting: a picture whose tiles hold more data than that, which no
// picture made to be seen does, is drawn as far as the budget reaches and
// reported as cut short.

#include "archive_reader.h"
#include "bmp_encoder.h"
#include "picture_damage.h"
#include "rendered_picture.h"
#include "slice_source.h"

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

// One file of a BmpBatch.
struct BatchedFile {
    std::uint32_t number = 0;
    std::vector<std::uint8_t> bytes;
    std::string name;       // the exporter's, UTF-8
    std::uint32_t crc = 0;  // the CRC-32 a zip entry needs
    bool cutShort = false;
};

// The BMP files of consecutive pictures, for a zip.
struct BmpBatch {
    std::vector<BatchedFile> files;
    std::uint64_t next = 0;  // the number the next batch starts from
};

// What the head of a picture's PNG file needs besides the transparency the
// file is asked for: enough, with the compressed image data, to make the file.
struct PngHeadFacts {
    int width = 0;
    int height = 0;
    ColorTable palette{};
};

// A PNG file's first stage: its image data before compression, rows behind
// their filter types, empty when the record holds no picture; and its head.
struct PngImageData {
    std::vector<std::uint8_t> bytes;
    PngHeadFacts head;
    bool cutShort = false;
};

// The PNG file whose image data compress to zlibStream, of the picture head
// describes; index 0 fully transparent with transparent. Throws
// std::invalid_argument for a head no picture has.
std::vector<std::uint8_t> pngFileOf(const PngHeadFacts& head,
                                    std::span<const std::uint8_t> zlibStream, bool transparent);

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

    // The file vork74-extract export writes for number with the same
    // background, byte for byte; empty when its record holds no picture.
    const std::vector<std::uint8_t>& bmpFile(std::uint32_t number,
                                             std::optional<TColor> background);
    bool bmpCutShort() const { return bmpCutShort_; }

    // The BMP files, as bmpFile gives them, of the records from first to
    // last that hold a picture, in order, until their bytes reach byteBudget
    // (at least one file when there is one). next is last + 1 when the
    // batch reaches last. Each file is handed over as rendered, not copied.
    const BmpBatch& bmpBatch(std::uint32_t first, std::uint32_t last,
                             std::optional<TColor> background, std::size_t byteBudget);

    // Picture number's image data as the PNG file vork74-extract export
    // writes holds it before compression, with what the file's head needs:
    // pngFileOf makes the file from it once the data is compressed.
    const PngImageData& pngImageData(std::uint32_t number, std::optional<TColor> background);

    // What info reports of picture number.
    PictureFacts facts(std::uint32_t number);

    // The first record from first to last (inclusive) that holds a picture.
    std::optional<std::uint32_t> nextMarked(std::uint32_t first, std::uint32_t last);

    // Where record number begins in the file: how far a walk of the image
    // table up to it has come through the file.
    std::uint64_t recordOffset(std::uint32_t number) const {
        return imageRecordOffset(tileCount_, number);
    }

    // The names the exporter gives picture number's files ("chara_0012.bmp",
    // "chara_0012.png").
    std::string bmpName(std::uint32_t number) const;
    std::string pngName(std::uint32_t number) const;

private:
    // Renders number into rendered_, within the budget; tells whether it was
    // cut short.
    bool render(std::uint32_t number, std::optional<TColor> background);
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
    bool bmpCutShort_ = false;
    BmpBatch bmpBatch_;
    PngImageData pngImageData_;
};

}  // namespace vork
