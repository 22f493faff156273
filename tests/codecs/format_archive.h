#pragma once
// The archive the tests of the table of formats render: picture small is read
// in one piece and drawn straight into a file; picture large has more tiles
// than one read takes and is assembled on the canvas first. And a compressor
// other than the programs', as the web page's browser is.

#include "archive/archive_reader.h"
#include "tests/support/archive_fixtures.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace vork::testing {

struct FormatArchive {
    std::vector<std::uint8_t> bytes;
    std::uint32_t small = 0;
    std::uint32_t large = 0;
};

inline FormatArchive formatArchive() {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    FormatArchive archive;
    archive.small = contents.addPicture(
        {countingTile(0, 0, 1), countingTile(16, 0, 60), countingTile(5, 23, 120)});
    std::vector<TileData> many;
    for (std::uint64_t t = 0; t <= kTilesPerRead; ++t) {
        many.push_back(countingTile(static_cast<std::uint16_t>(t * 7 % 200),
                                    static_cast<std::uint16_t>(t * 3 % 150),
                                    static_cast<std::uint8_t>(t)));
    }
    archive.large = contents.addPicture(many);
    archive.bytes = encodeArchive(contents);
    return archive;
}

// A zlib stream of stored blocks, compressing nothing: valid, and unlike any
// stream libdeflate writes. A ZlibCompressor.
inline void storedZlibStream(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
    out.insert(out.end(), {0x78, 0x01});
    std::size_t at = 0;
    do {
        const std::size_t length = std::min<std::size_t>(data.size() - at, 0xFFFF);
        const bool last = at + length == data.size();
        out.insert(out.end(),
                   {static_cast<std::uint8_t>(last), static_cast<std::uint8_t>(length),
                    static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(~length),
                    static_cast<std::uint8_t>(~length >> 8)});
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = b << 16 | a;
    out.insert(out.end(),
               {static_cast<std::uint8_t>(adler >> 24), static_cast<std::uint8_t>(adler >> 16),
                static_cast<std::uint8_t>(adler >> 8), static_cast<std::uint8_t>(adler)});
}

}  // namespace vork::testing
