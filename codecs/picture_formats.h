#pragma once
// The picture files the programs write and read back, one row per format:
// what a command offers, how it names, writes, reads and checks a file comes
// from the row, so a new format is its codec and its row.

#include "byte_source.h"
#include "image/source_image.h"
#include "picture_look.h"
#include "rendered_picture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vork {

enum class PictureFormat { Bmp, Png };

struct PictureFormatRow {
    PictureFormat format{};
    std::string_view name;       // as commands take it: "bmp"
    std::string_view shownName;  // in texts for people: "BMP"
    // Its files that hold palette indices, in texts for people: "8-bit
    // indexed BMP".
    std::string_view indexedName;
    std::string_view extension;  // of its files: ".bmp"
    bool takesTransparency = false;

    // The file of the picture whose record, holding a picture, and palette
    // rendering.rendered holds, in look, into rendering.file; reads its tiles
    // only. When stop asks for it the file may be left incomplete: the caller
    // drops it.
    void (*renderRecordFile)(RenderingBuffers& rendering, const ByteSource& archive,
                             const PictureLook& look, const StopRequest& stop) = nullptr;
    // Whether bytes start like a file of the format.
    bool (*looksLike)(std::span<const std::uint8_t> bytes) = nullptr;
    // The picture a file holds; throws UnreadablePicture.
    SourceImage (*read)(std::span<const std::uint8_t> bytes) = nullptr;
    // Whether file holds a whole file of the format, as a resumed export
    // keeps it; reads a few bytes only.
    bool (*isComplete)(const ByteSource& file) = nullptr;

    // Reads picture number's record of archive and its palette over what
    // rendering.rendered.palette holds, in look; when the record holds a
    // picture, rendering.file then holds its file (see renderRecordFile).
    void renderFile(RenderingBuffers& rendering, const ByteSource& archive, std::uint32_t number,
                    const PictureLook& look, const StopRequest& stop) const;
};

const PictureFormatRow& pictureFormatRow(PictureFormat format);

// Every row, in the order of PictureFormat.
std::span<const PictureFormatRow> pictureFormatRows();

// The format a command's argument names ("png"), if any.
std::optional<PictureFormat> pictureFormatNamed(std::string_view name);

// The picture bytes hold, read by the first format whose files they start
// like. Throws UnreadablePicture, also for bytes like no format's ("is
// neither a BMP nor a PNG file").
SourceImage readPictureOfAnyFormat(std::span<const std::uint8_t> bytes);

// The format whose files end in extension (".png", lower case), if any.
std::optional<PictureFormat> pictureFormatWithExtension(std::string_view extension);

// What word gives for each row, as a list for people ("bmp or png", "BMP,
// PNG or TGA"); a row it gives nothing for is left out.
std::string joinedPictureFormats(std::string (*word)(const PictureFormatRow&));

// One text of every row, as a list for people: with &PictureFormatRow::shownName
// "BMP or PNG".
std::string joinedPictureFormats(std::string_view PictureFormatRow::*text);

}  // namespace vork
