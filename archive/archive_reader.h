#pragma once
// Reentrant reading of a character archive. Nothing here validates the
// archive: every routine reads what the bytes say and treats data missing at
// the end of the file as described per routine. None of them throws but what
// the source throws.

#include "archive/archive_format.h"
#include "archive/byte_source.h"
#include "archive/little_endian.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace vork {

struct ImageRecord {
    std::uint32_t firstTile = 0;
    std::uint32_t tileCount = 0;
    std::uint32_t marker = 0;

    bool holdsPicture() const { return marker == chr::ImageMarker; }
};

// The tile count N at offset 8; nothing when the file is too short to hold it.
std::optional<std::uint32_t> readTileCount(const ByteSource& archive);

// The parts of an archive in file order, up to its image table.
enum class ArchivePart { Header, Tiles, Palette };

// Where a file ends that is cut short before its image table.
struct ArchiveCut {
    ArchivePart part = ArchivePart::Header;  // the part the file ends in
    std::uint64_t end = 0;                   // the file's size
    std::uint64_t partStart = 0;             // the part's bytes: partStart ...
    std::uint64_t partEnd = 0;               // ... partEnd - 1
};

// Nothing when the file holds its header, its tiles and its palette whole.
// A file too short for its tile count ends in its header. An image table cut
// short is not told from bytes after it.
std::optional<ArchiveCut> findArchiveCut(const ByteSource& archive);

// Overwrites the bytes of palette that the palette region holds inside the
// file; bytes past the end of the file keep their value.
void readPalette(const ByteSource& archive, std::uint32_t tileCount, ColorTable& palette);

// The record for picture number. A record the file cannot hold whole reads as
// no marker and no tiles.
ImageRecord readImageRecord(const ByteSource& archive, std::uint32_t tileCount,
                            std::uint32_t number);

// Asked before each stretch of a walk; true ends the walk there. An empty one
// never stops it.
using StopRequest = std::function<bool()>;

// Records from a number on that lie in one stretch of the file: either
// without data (wholly inside a hole, where they read as zeros, or past the
// end of the file), so that none of them holds a picture and they cost
// nothing to pass over, or over data, which must be read. A record that a
// hole cuts short lies over data.
struct RecordStretch {
    bool withoutData = false;
    std::uint64_t end = 0;  // one past the stretch's last record
};

RecordStretch recordStretchAt(const ByteSource& archive, std::uint32_t tileCount,
                              std::uint64_t number);

// Reads the image table in number order from a number on, a chunk of records
// at a time, passing over the records that lie wholly inside a hole of the
// file: those read as zeros and hold no picture, so a walk costs what the
// file holds, not its apparent size. Ends at the last whole record of the
// file, after number 0xFFFFFFFF, or when stop asks for it (asked before each
// chunk and each hole).
class ImageTableReader {
public:
    struct Entry {
        std::uint32_t number;
        ImageRecord record;
    };

    explicit ImageTableReader(const ByteSource& archive, std::uint64_t first = 0,
                              StopRequest stop = {});

    // The next record the file holds data for; a gap in the numbers is a
    // hole. Nothing once the walk has ended.
    std::optional<Entry> next();

private:
    bool readChunk();

    static constexpr std::uint64_t kRecordsPerChunk = 4096;

    const ByteSource& archive_;
    const StopRequest stop_;
    std::uint32_t tileCount_ = 0;
    std::uint64_t recordsEnd_ = 0;  // one past the last number to read
    std::uint64_t unread_ = 0;      // the number of the first record not yet read
    std::uint64_t dataEnd_ = 0;     // where the data stretch being read ends
    bool ended_ = false;
    std::vector<std::uint8_t> chunk_;
    std::uint64_t chunkFirst_ = 0;
    std::size_t chunkRecords_ = 0;
    std::size_t chunkIndex_ = 0;
};

// Calls visit(number, record) for every record of the image table from first
// on that ImageTableReader reads, until visit returns false.
template <typename Visit>
void forEachImageRecord(const ByteSource& archive, Visit&& visit, std::uint64_t first = 0,
                        const StopRequest& stop = {});

// The length of the unbroken run of marked records from record 0. The run also
// ends at the first record the file cannot hold whole, or inside a hole. 0 for
// a file too short to hold N.
std::int32_t countMarkedRun(const ByteSource& archive, const StopRequest& stop = {});

// The marked records among numbers first ... end - 1.
std::uint64_t countMarkedRecords(const ByteSource& archive, std::uint64_t first, std::uint64_t end,
                                 const StopRequest& stop = {});

// A stretch of a picture's tiles, read in one piece. Only tiles whose X, Y
// header lies wholly inside the file are present; the last one may have its
// pixels cut short by the end of the file.
class TileRun {
public:
    struct Tile {
        std::uint16_t x;
        std::uint16_t y;
        const std::uint8_t* pixels;  // row by row, top row first
        std::size_t pixelCount;      // 256 unless cut by the end of the file
        // Identical tiles in a row that this one stands for: the tiles inside
        // a hole of the file are all the same all-zero tile at (0, 0), and a
        // run of them places exactly what its last one places.
        std::uint64_t copies = 1;
    };

    TileRun() = default;
    // bytes: whole tile records from the run's first, the last one perhaps
    // cut short. The run only looks at them; they must outlive it.
    explicit TileRun(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Inline: a picture's walk asks for every tile twice.
    std::size_t size() const {
        return (bytes_.size() + chr::kTileRecordSize - chr::kTileHeaderSize) / chr::kTileRecordSize;
    }
    Tile operator[](std::size_t index) const {
        const std::size_t start = index * chr::kTileRecordSize;
        const std::uint8_t* p = bytes_.data() + start;
        const std::size_t available = bytes_.size() - start - chr::kTileHeaderSize;
        return {readU16Le(p), readU16Le(p + 2), p + chr::kTileHeaderSize,
                std::min<std::size_t>(available, chr::kTilePixelBytes)};
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Tiles read at once: about 1 MiB, whatever a record's count says.
inline constexpr std::uint64_t kTilesPerRead = 4096;

// first + count - 1 passes 0xFFFFFFFF: the range is empty.
bool tileRangeOverflows(const ImageRecord& record);

// Tiles first + skip ... first + count - 1 of record, at most maxTiles of
// them, in one read (ByteSource::view, with storage). The range is empty when
// count is 0 or when first + count - 1 passes 0xFFFFFFFF; the run stops at
// the end of the file.
TileRun readTileRun(const ByteSource& archive, const ImageRecord& record,
                    std::vector<std::uint8_t>& storage, std::uint64_t skip = 0,
                    std::uint64_t maxTiles = kTilesPerRead);

// Calls visit(tile) for every tile of record's range that the file holds, in
// order, at most kTilesPerRead read at a time: memory stays bounded and a
// huge count over a small file ends at the end of the file. While more than
// one stretch is left, the tiles inside a hole of the file are visited as one
// tile with copies set, so a walk costs what the file holds, not its apparent
// size.
template <typename Visit>
void forEachTile(const ByteSource& archive, const ImageRecord& record, Visit&& visit,
                 const StopRequest& stop = {});

}  // namespace vork

#include "archive/archive_reader_inl.h"
