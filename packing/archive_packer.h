#pragma once
// Packing picture files into a character archive: on their own, or over a
// base archive that keeps its size and offsets wherever it can (an unchanged
// export gives the base back byte for byte). The archive goes to a ByteSink
// front to back; nothing here needs files by name or threads, but the
// pictures may be prepared on several threads while one takes them in
// order. The steps, in order: the constructor, choosePalette, begin, then
// prepare and take for each picture, then for each record recordsToMove
// names, tilesOfRecord and takeMovedRecord, then finish.

#include "archive/archive_builder.h"
#include "codecs/image/source_image.h"
#include "packing/base_archive.h"
#include "packing/in_place_rewrite.h"
#include "packing/numbered_picture.h"
#include "packing/pack_plan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vork {

// Files larger than this hold no picture of 512 x 512 or less worth reading.
inline constexpr std::uint64_t kLargestPictureFile = std::uint64_t{64} << 20;

// The bytes of the picture files, by their place among the pictures given.
class PictureBytes {
public:
    virtual ~PictureBytes() = default;
    // The file's bytes, or nothing when it holds more than largest, unread.
    // Called from the threads that prepare pictures; throws what reading
    // throws.
    virtual std::optional<std::vector<std::uint8_t>> read(std::size_t picture,
                                                          std::uint64_t largest) const = 0;
};

// The picture a file's bytes hold; throws UnreadablePicture. Called from the
// threads that prepare pictures. The programs read every format of
// picture_formats.h; a front end without a format's reader gives its own.
using PictureReader = std::function<SourceImage(std::span<const std::uint8_t> bytes)>;

struct PackSettings {
    PictureReader read = nullptr;
    bool remap = false;   // map colours to the palette's lowest index showing them
    bool append = false;  // every picture gets new tiles, the base's kept as they are
};

// A picture as the new archive will hold it.
struct PreparedPicture {
    PackOutcome outcome = PackOutcome::Added;
    std::optional<Refusal> refusal;
    std::vector<TileData> tiles;        // appended or added
    std::vector<TileRewrite> rewrites;  // rewritten in place
};

class ArchivePacker {
public:
    // pictures in number order, no number twice; base may be nullptr for a
    // new archive, numbered from 0. Refuses at once each picture whose number
    // the archive cannot take: past the base's records and the one after
    // them, or a gap in a new archive. Throws ShortArchive for a base too
    // short to hold its tiles and palette.
    ArchivePacker(const ByteSource* base, std::vector<NumberedPicture> pictures,
                  const PictureBytes& bytes, const PackSettings& settings);
    ~ArchivePacker();

    // The palette given, else the base's, else the first picture's own;
    // refuses the first picture when its palette is taken and it has none
    // to give.
    void choosePalette(const std::optional<ColorTable>& given);

    // Writes the header and the base's tile table to sink. Stops early when
    // stop asks; the sink then holds no archive.
    void begin(ByteSink& sink, const StopRequest& stop);

    // What picture (its place among those given) becomes; reads its file.
    // May run on several threads at once, between begin and finish.
    PreparedPicture prepare(std::size_t picture) const;
    // Writes prepared, in order of picture. Once any picture is refused the
    // sink's bytes are no archive.
    void take(std::size_t picture, PreparedPicture& prepared);

    // After the last take: the base's records that must get tiles of their
    // own to show what they showed, in number order.
    std::vector<std::uint32_t> recordsToMove() const;
    // Record number's picture as the base shows it, cut into tiles; may run
    // on several threads at once.
    std::vector<TileData> tilesOfRecord(std::uint32_t number) const;
    // Writes them, in the order of recordsToMove.
    void takeMovedRecord(std::uint32_t number, const std::vector<TileData>& tiles);

    // Writes the palette and the image table and ends the archive.
    void finish(const StopRequest& stop);

    std::size_t pictureCount() const { return result_.numbers.size(); }
    const PackResult& result() const { return result_; }

private:
    // A picture given, and what the base holds at its number.
    struct Item {
        ImageRecord baseRecord{};   // no marker where the base has no record
        bool ownsItsTiles = false;  // may take the edit in place
    };

    void refuseNumbers();
    void refuseBeforehand(std::size_t picture, const Refusal& refusal);
    IndexedPicture indexedPicture(std::size_t picture) const;
    SourceImage sourceImage(std::size_t picture) const;
    PreparedPicture packOver(std::size_t picture, IndexedPicture&& edited) const;
    void markPicturesBehindCountedRun();

    std::optional<BaseArchive> base_;
    const PictureBytes& bytes_;
    PackSettings settings_;
    ColorTable palette_{};
    std::vector<Item> items_;
    std::optional<ArchiveBuilder> builder_;
    class CountedSink;
    std::unique_ptr<CountedSink> sink_;
    std::vector<std::pair<std::uint32_t, ImageRecord>> records_;  // new records by number
    PackResult result_;
};

// All the steps on the calling thread, palette as choosePalette takes it;
// the result says what became of each picture, and sink holds the archive
// unless one was refused or stop asked. Throws as the steps do.
PackResult packArchive(const ByteSource* base, std::vector<NumberedPicture> pictures,
                       const PictureBytes& bytes, const PackSettings& settings,
                       const std::optional<ColorTable>& palette, ByteSink& sink,
                       const StopRequest& stop = {});

}  // namespace vork
