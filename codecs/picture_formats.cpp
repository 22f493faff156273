/*
 * Holds the compile-time table of picture formats, with the functions that look a format up in it
 * or run a picture through its row. rowOf describes one format and kRows collects the rows in
 * enumerator order, so a format's value is also its index. renderFile reads a record and its
 * palette into rendering.rendered, then renderRecordFile runs the row's first stage, the given
 * compressor and finishFile on the same rendering.file. renderFileStart ends after the first
 * stage, which leaves the compression to its caller. Lookups by name, extension or content scan
 * the rows in order.
 */
#include "codecs/picture_formats.h"

#include "archive/joined_words.h"
#include "archive/save_name.h"
#include "codecs/bmp/bmp_reader.h"
#include "codecs/bmp/bmp_rendering.h"
#include "codecs/png/compressed_png.h"
#include "codecs/png/png_chunks.h"
#include "codecs/png/png_head.h"
#include "codecs/png/png_reader.h"
#include "codecs/png/png_rendering.h"

#include <array>

// A format without its row is a compile error, never another format's file.
#pragma GCC diagnostic error "-Wswitch"

namespace vork {
namespace {

// The first stage of a format whose file is whole from it.
template <auto render>
void renderWholeFile(RenderingBuffers& rendering, const ByteSource& archive,
                     const PictureLook& look, const StopRequest& stop,
                     std::vector<std::uint8_t>& uncompressed) {
    // render has no parameter for this buffer, so data left from an earlier picture is dropped
    // here; the row promises that both outputs are replaced.
    uncompressed.clear();
    render(rendering, archive, look, stop);
}

#ifdef __EMSCRIPTEN__
// Inflating a PNG's data needs libdeflate, which the page does without.
constexpr SourceImage (*kPngReader)(std::span<const std::uint8_t>) = nullptr;
#else
constexpr SourceImage (*kPngReader)(std::span<const std::uint8_t>) = readPng;
#endif

constexpr PictureFormatRow rowOf(PictureFormat format) {
    // There is no default label: one would silence -Wswitch and let an enumerator without a row
    // compile.
    switch (format) {
        case PictureFormat::Bmp:
            return {.format = format,
                    .name = "bmp",
                    .shownName = "BMP",
                    .indexedName = "8-bit indexed BMP",
                    .extension = ".bmp",
                    .mimeType = "image/bmp",
                    .takesTransparency = false,
                    .renderRecordFileStart = renderWholeFile<renderBmpRecordFile>,
                    .looksLike = looksLikeBmp,
                    .read = readBmp,
                    .isComplete = isCompleteBmp};
        case PictureFormat::Png:
            return {.format = format,
                    .name = "png",
                    .shownName = "PNG",
                    .indexedName = "palette PNG",
                    .extension = kPngExtension,
                    .mimeType = "image/png",
                    .takesTransparency = true,
                    .renderRecordFileStart = renderPngRecordFileStart,
                    .finishFile = appendPngImageDataAndEnd,
                    .looksLike = looksLikePng,
                    .read = kPngReader,
                    .isComplete = isCompletePng};
    }
    return {};  // past the last format: a row without a name
}

// Asks rowOf for 0, 1, 2 and so on until a row has no name: 0 and 1 are Bmp and Png, 2 has none,
// so the count is 2. Each row therefore needs a name, and the enumerators must run from 0 without
// gaps, or the rows after a gap would be lost.
consteval std::size_t formatCount() {
    std::size_t count = 0;
    while (!rowOf(static_cast<PictureFormat>(count)).name.empty()) ++count;
    return count;
}

constexpr auto kRows = [] {
    std::array<PictureFormatRow, formatCount()> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = rowOf(static_cast<PictureFormat>(i));
    return rows;
}();

}  // namespace

void PictureFormatRow::renderRecordFile(RenderingBuffers& rendering, const ByteSource& archive,
                                        const PictureLook& look, const StopRequest& stop,
                                        ZlibCompressor compress) const {
    // Kept from one picture to the next, as rendering's buffers are.
    thread_local std::vector<std::uint8_t> uncompressed;
    thread_local std::vector<std::uint8_t> zlibStream;
    renderRecordFileStart(rendering, archive, look, stop, uncompressed);
    // Without a second stage the file is already whole, and compress is not called.
    if (!finishFile) return;
    // A compressor appends to its output, as compressPictureData does, so the stream of an earlier
    // picture would otherwise stand before this one.
    zlibStream.clear();
    compress(uncompressed, zlibStream);
    finishFile(rendering.file, zlibStream);
}

void PictureFormatRow::renderFileStart(RenderingBuffers& rendering, const ByteSource& archive,
                                       std::uint32_t number, const PictureLook& look,
                                       const StopRequest& stop,
                                       std::vector<std::uint8_t>& uncompressed) const {
    readRecordAndPalette(rendering.rendered, archive, number, look.background);
    // When the record holds no picture, rendering.file and uncompressed keep what they held
    // before, so the caller has to ask holdsPicture() before using them.
    if (rendering.rendered.holdsPicture())
        renderRecordFileStart(rendering, archive, look, stop, uncompressed);
}

void PictureFormatRow::renderFile(RenderingBuffers& rendering, const ByteSource& archive,
                                  std::uint32_t number, const PictureLook& look,
                                  const StopRequest& stop, ZlibCompressor compress) const {
    readRecordAndPalette(rendering.rendered, archive, number, look.background);
    if (rendering.rendered.holdsPicture())
        renderRecordFile(rendering, archive, look, stop, compress);
}

std::string PictureFormatRow::fileName(const std::string& archivePath, std::uint32_t number) const {
    return pictureFileName(archivePath, number, extension);
}

const PictureFormatRow& pictureFormatRow(PictureFormat format) {
    // The index is not checked: format must be one of the enumerators.
    return kRows[static_cast<std::size_t>(format)];
}

std::span<const PictureFormatRow> pictureFormatRows() { return kRows; }

std::optional<PictureFormat> pictureFormatNamed(std::string_view name) {
    for (const PictureFormatRow& row : kRows) {
        if (row.name == name) return row.format;
    }
    return std::nullopt;
}

SourceImage readPictureOfAnyFormat(std::span<const std::uint8_t> bytes) {
    std::string formats;
    for (const PictureFormatRow& row : kRows) {
        // The null test comes first, so a format this build cannot read is passed over and still
        // named in the message.
        if (row.read && row.looksLike(bytes)) return row.read(bytes);
        formats +=
            std::string(formats.empty() ? "neither" : " nor") + " a " + std::string(row.shownName);
    }
    throw UnreadablePicture("is " + formats + " file");
}

std::optional<PictureFormat> pictureFormatWithExtension(std::string_view extension) {
    for (const PictureFormatRow& row : kRows) {
        // The comparison is exact and includes the dot: neither "png" nor ".PNG" finds a row.
        if (row.extension == extension) return row.format;
    }
    return std::nullopt;
}

std::string joinedPictureFormats(std::string (*word)(const PictureFormatRow&)) {
    std::vector<std::string> words;
    for (const PictureFormatRow& row : kRows) {
        if (std::string text = word(row); !text.empty()) words.push_back(std::move(text));
    }
    return joinedWords(words);
}

std::string joinedPictureFormats(std::string_view PictureFormatRow::*text) {
    std::vector<std::string> words;
    // Unlike the overload above, this one keeps a row whose text is empty.
    for (const PictureFormatRow& row : kRows) words.emplace_back(row.*text);
    return joinedWords(words);
}

}  // namespace vork
