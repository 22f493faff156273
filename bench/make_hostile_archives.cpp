// Writes the archives the thumbnail bench runs on into a directory: files
// built to make picture 0 slow or large. The sparse ones take next to no
// disk whatever their apparent size; two hold real data of megaBytes each
// (256 by default).
//
//   sparse_tiles    picture 0 of 2^20 + 2 tiles, 256 MiB of them a hole
//   far_offsets     a tile table past 4 GiB, with decoys where 32-bit
//                   offsets would wrap to
//   billions        picture 0 of 2^32 - 1 tiles over a 1.1 TB sparse file
//   far_record      record 0 pointing at the last tiles of a 1.1 TB file
//   hole_table      an image table that is a 4.8 GB hole, a marked record
//                   at its end
//   fragmented      picture 0 of 2^32 - 1 tiles, a data block every 256 MiB
//   long_table      a counted run of marked records filling the data
//   dense_tiles     picture 0 of as many real tiles as the data holds

#include "archive/little_endian.h"
#include "bench/generator_command_line.h"
#include "tools/archive_writer.h"
#include "tools/sparse_file.h"

#include <exception>
#include <iostream>
#include <map>
#include <string>

namespace {

using Pieces = vork::SparsePieces;

vork::TileData tile(std::uint16_t x, std::uint16_t y, std::uint8_t first) {
    vork::TileData data{x, y, {}};
    for (std::size_t i = 0; i < data.pixels.size(); ++i) {
        data.pixels[i] = static_cast<std::uint8_t>(first + i);
    }
    return data;
}

std::vector<std::uint8_t> tileRecord(const vork::TileData& data) {
    vork::ArchiveContents contents;
    contents.tiles = {data};
    const auto bytes = vork::encodeArchive(contents);
    return {bytes.begin() + vork::tileOffset(0), bytes.begin() + vork::tileOffset(1)};
}

std::vector<std::uint8_t> header(std::uint32_t tileCount) {
    std::vector<std::uint8_t> bytes(vork::chr::kHeaderSize);
    vork::writeU32Le(bytes.data() + vork::chr::kTileCountOffset, tileCount);
    return bytes;
}

std::vector<std::uint8_t> record(std::uint32_t first, std::uint32_t count) {
    std::vector<std::uint8_t> bytes(vork::chr::kImageRecordSize);
    vork::writeU32Le(bytes.data(), first);
    vork::writeU32Le(bytes.data() + 4, count);
    vork::writeU32Le(bytes.data() + 8, vork::chr::ImageMarker);
    return bytes;
}

std::vector<std::uint8_t> grayPalette() {
    std::vector<std::uint8_t> bytes(vork::chr::kPaletteSize);
    for (std::uint32_t i = 0; i < 256; ++i) vork::writeU32Le(bytes.data() + 4 * i, i * 0x010101);
    return bytes;
}

// Tile count, record 0 and palette of a sparse archive of tiles tiles.
Pieces frame(std::uint32_t tiles, std::uint32_t first, std::uint32_t count) {
    return {{0, header(tiles)},
            {vork::paletteOffset(tiles), grayPalette()},
            {vork::imageTableOffset(tiles), record(first, count)}};
}

void writeAll(const std::string& dir, std::uint64_t dataBytes) {
    constexpr std::uint32_t kMost = 0xFFFFFFFF;
    const std::uint64_t endOfMost = vork::imageTableOffset(kMost) + vork::chr::kImageRecordSize;

    constexpr std::uint32_t kHoleTiles = (1 << 20) + 2;
    Pieces sparse = frame(kHoleTiles, 0, kHoleTiles);
    sparse[vork::tileOffset(0)] = tileRecord(tile(0, 0, 1));
    sparse[vork::tileOffset(kHoleTiles - 1)] = tileRecord(tile(32, 0, 9));
    vork::writeSparseFile(dir + "/sparse_tiles.chr", vork::imageTableOffset(kHoleTiles) + 12,
                          sparse);

    constexpr std::uint32_t kFarTiles = 16519110;  // 260 x N + 1068 passes 2^32
    Pieces far = frame(kFarTiles, kFarTiles - 3, 1);
    far[vork::imageTableOffset(kFarTiles) & 0xFFFFFFFF] = record(1, 1);
    far[vork::tileOffset(kFarTiles - 3) & 0xFFFFFFFF] = tileRecord(tile(64, 64, 7));
    far[vork::tileOffset(kFarTiles - 3)] = tileRecord(tile(16, 0, 1));
    vork::writeSparseFile(dir + "/far_offsets.chr", vork::imageTableOffset(kFarTiles) + 24, far);

    Pieces billions = frame(kMost, 0, kMost);
    billions[vork::tileOffset(0)] = tileRecord(tile(0, 0, 1));
    billions[vork::tileOffset(kMost - 1)] = tileRecord(tile(32, 0, 9));
    vork::writeSparseFile(dir + "/billions.chr", endOfMost, billions);

    Pieces farRecord = frame(kMost, 0xFFFFFF00, 0xFF);
    farRecord[vork::tileOffset(0xFFFFFF00)] = tileRecord(tile(16, 8, 1));
    farRecord[vork::tileOffset(0xFFFFFFFE)] = tileRecord(tile(40, 0, 9));
    vork::writeSparseFile(dir + "/far_record.chr", endOfMost, farRecord);

    constexpr std::uint64_t kRecordAfterHole = 400'000'000;
    Pieces holeTable = frame(1, 0, 1);
    holeTable[vork::tileOffset(0)] = tileRecord(tile(0, 0, 1));
    holeTable[vork::imageTableOffset(1) + 12 * kRecordAfterHole] = record(0, 1);
    vork::writeSparseFile(dir + "/hole_table.chr",
                          vork::imageTableOffset(1) + 12 * (kRecordAfterHole + 1), holeTable);

    Pieces fragmented = frame(kMost, 0, kMost);
    const std::vector<std::uint8_t> block(4096, 3);
    for (std::uint64_t at = 256 << 20; at + block.size() < vork::paletteOffset(kMost);
         at += 256 << 20) {
        fragmented[at] = block;
    }
    vork::writeSparseFile(dir + "/fragmented.chr", endOfMost, fragmented);

    vork::ArchiveContents longTable;
    longTable.tiles = {tile(0, 0, 1)};
    longTable.images.assign(dataBytes / vork::chr::kImageRecordSize, vork::ImageEntry{0, 1});
    vork::writeFile(dir + "/long_table.chr", vork::encodeArchive(longTable));
    longTable.images.clear();

    const auto denseTiles = static_cast<std::uint32_t>(dataBytes / vork::chr::kTileRecordSize);
    Pieces dense = frame(denseTiles, 0, denseTiles);
    std::vector<std::uint8_t> tiles;
    tiles.reserve(std::uint64_t{denseTiles} * vork::chr::kTileRecordSize);
    for (std::uint32_t t = 0; t < denseTiles; ++t) {
        const auto bytes = tileRecord(tile(static_cast<std::uint16_t>(t % 32 * 16),
                                           static_cast<std::uint16_t>(t / 32 % 32 * 16),
                                           static_cast<std::uint8_t>(t)));
        tiles.insert(tiles.end(), bytes.begin(), bytes.end());
    }
    dense[vork::tileOffset(0)] = std::move(tiles);
    vork::writeSparseFile(dir + "/dense_tiles.chr", vork::imageTableOffset(denseTiles) + 12, dense);
}

}  // namespace

int main(int argc, char** argv) {
    const vork::GeneratorArguments parsed = vork::parseGeneratorArguments(
        {"make_hostile_archives", "DIRECTORY [MEGABYTES]", 1, 2,
         "Writes into DIRECTORY the archives built to make the thumbnailer slow, the\n"
         "largest of them sparse files of MEGABYTES (256 unless given)."},
        argc, argv, std::cout, std::cerr);
    if (parsed.exitStatus) return *parsed.exitStatus;
    try {
        const std::uint64_t megabytes =
            parsed.arguments.size() == 2 ? std::stoull(parsed.arguments[1]) : 256;
        writeAll(parsed.arguments[0], megabytes << 20);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
