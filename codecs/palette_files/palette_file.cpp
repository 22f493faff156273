/*
 * Reads and writes 256-colour palettes as ACT bytes, GIMP text or JASC-PAL text. decodePalette
 * tells the formats apart by the first line and then by size; both text formats drop their header
 * and share decodeColorLines. encodePalette is the way back, with the format chosen by the caller,
 * perhaps through paletteFormatOfPath. Content that cannot be read is thrown as UnreadablePalette.
 */
#include "codecs/palette_files/palette_file.h"

#include "archive/color.h"
#include "archive/file_name.h"
#include "archive/save_name.h"
#include "archive/shown_text.h"

#include <algorithm>
#include <sstream>

namespace vork {
namespace {

std::vector<std::uint8_t> encodeAct(const ColorTable& palette) {
    std::vector<std::uint8_t> bytes;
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

// The "#" line ends the header, and the text after each tab is the colour's name. decodeColorLines
// skips the first and ignores the second.
std::string gplText(const ColorTable& palette, const std::string& name) {
    std::string text = "GIMP Palette\nName: " + oneLine(name) + "\nColumns: 16\n#\n";
    for (int i = 0; i < chr::kPaletteEntries; ++i) {
        text += rgbText(palette[i]) + "\tIndex " + std::to_string(i) + '\n';
    }
    return text;
}

// Paint Shop Pro writes its palettes with Windows line ends.
std::string jascText(const ColorTable& palette) {
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(chr::kPaletteEntries) + "\r\n";
    for (const PaletteEntry entry : palette) text += rgbText(entry) + "\r\n";
    return text;
}

constexpr std::size_t kActSize = 3 * chr::kPaletteEntries;
// An ACT file may carry four more bytes after its colours; decodeAct accepts such a file but reads
// only the colours.
constexpr std::size_t kActWithCountSize = kActSize + 4;

ColorTable decodeAct(std::span<const std::uint8_t> bytes) {
    ColorTable palette{};
    for (int i = 0; i < chr::kPaletteEntries; ++i) {
        palette[i] = paletteEntryFromRgb({bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
    }
    return palette;
}

// One colour a line, "R G B" and perhaps a name after it; header lines are
// gone. Blank lines and GIMP's comments are skipped.
ColorTable decodeColorLines(std::istream& lines) {
    // Entries start zeroed, so a file with fewer colours leaves the rest of the table at that
    // value.
    ColorTable palette{};
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        // getline leaves the carriage return of Windows line ends in place. Without this, a blank
        // line would not be recognised as one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line.starts_with('#')) continue;
        std::istringstream fields(line);
        // Read as int rather than as bytes, so that 300 or -1 is seen as out of range instead of
        // being taken as characters or wrapped.
        int red = -1, green = -1, blue = -1;
        fields >> red >> green >> blue;
        if (!fields || std::min({red, green, blue}) < 0 || std::max({red, green, blue}) > 255) {
            throw UnreadablePalette("holds a line that is no colour: \"" + escapeForTerminal(line) +
                                    "\"");
        }
        // Tested before the store, so a colour too many cannot be written past the end of the
        // table.
        if (count == chr::kPaletteEntries) throw UnreadablePalette("holds more than 256 colours");
        palette[count++] =
            paletteEntryFromRgb({static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                 static_cast<std::uint8_t>(blue)});
    }
    return palette;
}

// GIMP's header: "Name:" and "Columns:" lines may follow the first.
ColorTable decodeGpl(std::istream& lines) {
    // The header lines have to go before decodeColorLines sees them, as it would refuse "Columns:
    // 16" as no colour.
    std::string body;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("Name:") && !line.starts_with("Columns:")) body += line + '\n';
    }
    std::istringstream colors(body);
    return decodeColorLines(colors);
}

// JASC's header: the version line and the colour count.
ColorTable decodeJasc(std::istream& lines) {
    // Both lines are only stepped over. The count must not reach decodeColorLines, where a lone
    // number is an error.
    std::string version, count;
    std::getline(lines, version);
    std::getline(lines, count);
    return decodeColorLines(lines);
}

}  // namespace

// ACT has no signature and is known by its length alone, so the text headers are tried first.
// Otherwise a text palette that happened to be 768 or 772 bytes long would be decoded as raw
// colours.
ColorTable decodePalette(std::span<const std::uint8_t> bytes) {
    const std::string text(bytes.begin(), bytes.end());
    std::istringstream lines(text);
    std::string first;
    std::getline(lines, first);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    if (first == "GIMP Palette") return decodeGpl(lines);
    if (first == "JASC-PAL") return decodeJasc(lines);
    if (bytes.size() == kActSize || bytes.size() == kActWithCountSize) return decodeAct(bytes);
    throw UnreadablePalette(
        "is no palette file: neither a GIMP palette, a JASC-PAL palette, an ACT colour table nor "
        "a .chr archive");
}

std::optional<PaletteFormat> parsePaletteFormat(const std::string& name) {
    if (name == "act") return PaletteFormat::Act;
    if (name == "gpl") return PaletteFormat::Gpl;
    if (name == "pal") return PaletteFormat::Pal;
    return std::nullopt;
}

std::optional<PaletteFormat> paletteFormatOfPath(const std::string& path) {
    const std::string extension = lowerCaseExtension(path);
    // substr(1) throws on an empty string, so a path without an extension has to leave here.
    if (extension.empty()) return std::nullopt;
    return parsePaletteFormat(extension.substr(1));
}

std::vector<std::uint8_t> encodePalette(const ColorTable& palette, PaletteFormat format,
                                        const std::string& name) {
    // ACT is binary and returns early; the two text formats share the conversion to bytes below.
    // The name is used only for GIMP.
    if (format == PaletteFormat::Act) return encodeAct(palette);
    const std::string text =
        format == PaletteFormat::Gpl ? gplText(palette, name) : jascText(palette);
    return {text.begin(), text.end()};
}

}  // namespace vork
