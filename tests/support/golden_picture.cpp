#include "tests/support/golden_picture.h"

#include "tools/archive_writer.h"

#include <string>

namespace vork::testing {
namespace {

std::vector<std::uint8_t> fromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (const char c : hex) {
        if (c != ' ') digits += c;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

}  // namespace

// The tile: top row index 1, left column below it index 2, bottom-right pixel
// index 3, everything else index 0.
std::vector<std::uint8_t> goldenArchive() {
    ArchiveContents contents;
    TileData tile{0, 0, {}};
    for (int column = 0; column < 16; ++column) tile.pixels[column] = 1;
    for (int row = 1; row < 16; ++row) tile.pixels[row * 16] = 2;
    tile.pixels[255] = 3;
    contents.palette[1] = 0x00302010;
    contents.palette[2] = 0xA0605040;
    contents.palette[3] = 0x04030201;
    contents.addPicture({tile});
    contents.images.push_back({0, 1, 0});
    return encodeArchive(contents);
}

std::vector<std::uint8_t> goldenBmp() {
    std::string hex =
        "424D 8A050000 00000000 36040000"                // "BM", 1418 bytes, pixels at 1078
        "28000000 11000000 11000000 0100 0800 00000000"  // 40, 17 x 17, 1 plane, 8 bits, raw
        "54010000 120B0000 120B0000 00010000 00010000"   // 340 bytes, 2834 dpm, 256 colours
        "00000000 10203000 405060A0 01020304"            // palette 0 to 3: blue, green, red, 4th
        + std::string(252 * 8, '0');                     // palette 4 to 255
    // Rows bottom-up, 17 pixels and 3 bytes of padding each.
    const std::string zeros16(32, '0');
    hex += "00" + zeros16 + "000000";                             // row 16: below the tile
    hex += "02" + std::string(28, '0') + "03" + "00" + "000000";  // row 15
    for (int row = 14; row >= 1; --row) hex += "02" + zeros16 + "000000";
    std::string top;
    for (int column = 0; column < 16; ++column) top += "01";
    hex += top + "00" + "000000";  // row 0
    return fromHex(hex);
}

}  // namespace vork::testing
