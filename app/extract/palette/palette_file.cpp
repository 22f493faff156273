/*
 * Turns a palette into the bytes of an ACT, GIMP or JASC-PAL file and finds the format from a word
 * or a file's extension. Both ways of naming a format end in parsePaletteFormat, so a word
 * accepted there also works as an extension. ACT is built as raw bytes, while the two text formats
 * are built as strings and copied out unchanged.
 */
#include "palette/palette_file.h"

#include "color.h"
#include "file_name.h"
#include "save_name.h"

#include <algorithm>

namespace vork {
namespace {

std::vector<std::uint8_t> encodeAct(const ColorTable& palette) {
    std::vector<std::uint8_t> bytes;
    // Written in palette order with no header or count, so a colour's place in the file is its
    // index.
    for (const PaletteEntry entry : palette) {
        const Rgb c = rgbOfPaletteEntry(entry);
        bytes.insert(bytes.end(), {c.red, c.green, c.blue});
    }
    return bytes;
}

std::string rgbText(PaletteEntry entry) {
    const Rgb c = rgbOfPaletteEntry(entry);
    return std::to_string(c.red) + ' ' + std::to_string(c.green) + ' ' + std::to_string(c.blue);
}

// GIMP reads the name up to the end of the line, so line breaks in it would
// start lines of their own.
std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

std::string gplText(const ColorTable& palette, const std::string& name) {
    std::string text = "GIMP Palette\nName: " + oneLine(name) + "\nColumns: 16\n#\n";
    // Each line ends in a name made from the index; black at entry 0 gives "0 0 0", a tab and
    // "Index 0".
    for (int i = 0; i < kPaletteEntries; ++i) {
        text += rgbText(palette[i]) + "\tIndex " + std::to_string(i) + '\n';
    }
    return text;
}

// Paint Shop Pro writes its palettes with Windows line ends.
std::string jascText(const ColorTable& palette) {
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(kPaletteEntries) + "\r\n";
    for (const PaletteEntry entry : palette) text += rgbText(entry) + "\r\n";
    return text;
}

}  // namespace

std::optional<PaletteFormat> parsePaletteFormat(const std::string& name) {
    if (name == "act") return PaletteFormat::Act;
    if (name == "gpl") return PaletteFormat::Gpl;
    if (name == "pal") return PaletteFormat::Pal;
    return std::nullopt;
}

std::optional<PaletteFormat> paletteFormatOfPath(const std::string& path) {
    const std::string extension = lowerCaseExtension(path);
    // The extension comes with its dot, which substr drops: "x.ACT" gives ".act" and then "act".
    // Without this return, substr(1) on an empty string would throw.
    if (extension.empty()) return std::nullopt;
    return parsePaletteFormat(extension.substr(1));
}

std::vector<std::uint8_t> encodePalette(const ColorTable& palette, PaletteFormat format,
                                        const std::string& name) {
    if (format == PaletteFormat::Act) return encodeAct(palette);
    const std::string text =
        format == PaletteFormat::Gpl ? gplText(palette, name) : jascText(palette);
    return {text.begin(), text.end()};
}

}  // namespace vork
