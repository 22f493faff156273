#pragma once
// The picture files the programs write and read back, one row per format:
// what a command offers, how it names, writes, reads and checks a file comes
// from the row, so a new format is its codec and its row. The table builds
// for the web page too, which has no compressor in C++: a file that wraps a
// zlib stream is made in two stages around a compressor given from outside.

#include "archive/byte_source.h"
#include "archive/rendered_picture.h"
#include "codecs/image/source_image.h"
#include "codecs/picture_look.h"
#include "codecs/zlib_compressor.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    std::string_view mimeType;   // of its files: "image/bmp"
    bool takesTransparency = false;

    // The first stage of the file of the picture whose record, holding a
    // picture, and palette rendering.rendered holds, in look: into
    // rendering.file the file up to its compressed data (the whole file for
    // a format that compresses nothing), into uncompressed the data to
    // compress (nothing for such a format), both replaced. Reads its tiles
    // only. When stop asks for it the file may be left incomplete: the
    // caller drops it.
    void (*renderRecordFileStart)(RenderingBuffers& rendering, const ByteSource& archive,
                                  const PictureLook& look, const StopRequest& stop,
                                  std::vector<std::uint8_t>& uncompressed) = nullptr;
    // The second stage, for a format whose files wrap a zlib stream (null
    // for one that compresses nothing): appends zlibStream, one whole zlib
    // stream of what the first stage left to compress, and the rest of the
    // file to file, which holds what the first stage gave. Needs nothing
    // else, so the stages may run apart, the compressor between them.
    void (*finishFile)(std::vector<std::uint8_t>& file,
                       std::span<const std::uint8_t> zlibStream) = nullptr;
    // Whether bytes start like a file of the format.
    bool (*looksLike)(std::span<const std::uint8_t> bytes) = nullptr;
    // The picture a file holds; throws UnreadablePicture. Null where the
    // build cannot read the format: PNG in the web page, which reads no
    // picture files and has no inflater for their data.
    SourceImage (*read)(std::span<const std::uint8_t> bytes) = nullptr;
    // Whether file holds a whole file of the format, as a resumed export
    // keeps it; reads a few bytes only.
    bool (*isComplete)(const ByteSource& file) = nullptr;

    // Both stages, compress between them: rendering.file then holds the
    // whole file of the picture (see renderRecordFileStart).
    void renderRecordFile(RenderingBuffers& rendering, const ByteSource& archive,
                          const PictureLook& look, const StopRequest& stop,
                          ZlibCompressor compress) const;

    // Reads picture number's record of archive and its palette over what
    // rendering.rendered.palette holds, in look; when the record holds a
    // picture, runs the first stage on it (see renderRecordFileStart).
    void renderFileStart(RenderingBuffers& rendering, const ByteSource& archive,
                         std::uint32_t number, const PictureLook& look, const StopRequest& stop,
                         std::vector<std::uint8_t>& uncompressed) const;

    // The same, then when the record holds a picture, rendering.file holds
    // its whole file (see renderRecordFile).
    void renderFile(RenderingBuffers& rendering, const ByteSource& archive, std::uint32_t number,
                    const PictureLook& look, const StopRequest& stop,
                    ZlibCompressor compress) const;

    // The name of picture number's file of the archive at archivePath, as
    // every front end names it: D/chara.chr and 12 give D/chara_0012.png.
    std::string fileName(const std::string& archivePath, std::uint32_t number) const;
};

const PictureFormatRow& pictureFormatRow(PictureFormat format);

// Every row, in the order of PictureFormat.
std::span<const PictureFormatRow> pictureFormatRows();

// The format a command's argument names ("png"), if any.
std::optional<PictureFormat> pictureFormatNamed(std::string_view name);

// The picture bytes hold, read by the first format, among those the build
// reads, whose files they start like. Throws UnreadablePicture, also for
// bytes like no format's ("is neither a BMP nor a PNG file").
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
