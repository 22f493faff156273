#include "picture_formats.h"

#include "bmp/bmp_reader.h"
#include "bmp/bmp_rendering.h"
#include "png/png_encoder.h"
#include "png/png_head.h"
#include "png/png_reader.h"
#include "joined_words.h"

#include <array>
#include <vector>

// A format without its row is a compile error, never another format's file.
#pragma GCC diagnostic error "-Wswitch"

namespace vork {
namespace {

// A file encoded from the assembled picture, for a format with no faster way
// from the tiles.
template <auto encode>
void assembleThenEncode(RenderingBuffers& rendering, const ByteSource& archive,
                        const PictureLook& look, const StopRequest& stop) {
    RenderedPicture& rendered = rendering.rendered;
    assemblePictureInto(rendered.picture, archive, rendered.record, stop);
    rendering.file = encode(rendered.picture, rendered.palette, look.transparent);
}

constexpr PictureFormatRow rowOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp:
            return {.format = format,
                    .name = "bmp",
                    .shownName = "BMP",
                    .indexedName = "8-bit indexed BMP",
                    .extension = ".bmp",
                    .takesTransparency = false,
                    .renderRecordFile = renderBmpRecordFile,
                    .looksLike = looksLikeBmp,
                    .read = readBmp,
                    .isComplete = isCompleteBmp};
        case PictureFormat::Png:
            return {.format = format,
                    .name = "png",
                    .shownName = "PNG",
                    .indexedName = "palette PNG",
                    .extension = kPngExtension,
                    .takesTransparency = true,
                    .renderRecordFile = assembleThenEncode<encodePng>,
                    .looksLike = looksLikePng,
                    .read = readPng,
                    .isComplete = isCompletePng};
    }
    return {};  // past the last format: a row without a name
}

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

void PictureFormatRow::renderFile(RenderingBuffers& rendering, const ByteSource& archive,
                                  std::uint32_t number, const PictureLook& look,
                                  const StopRequest& stop) const {
    readRecordAndPalette(rendering.rendered, archive, number, look.background);
    if (rendering.rendered.holdsPicture()) renderRecordFile(rendering, archive, look, stop);
}

const PictureFormatRow& pictureFormatRow(PictureFormat format) {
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
        if (row.looksLike(bytes)) return row.read(bytes);
        formats +=
            std::string(formats.empty() ? "neither" : " nor") + " a " + std::string(row.shownName);
    }
    throw UnreadablePicture("is " + formats + " file");
}

std::optional<PictureFormat> pictureFormatWithExtension(std::string_view extension) {
    for (const PictureFormatRow& row : kRows) {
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
    for (const PictureFormatRow& row : kRows) words.emplace_back(row.*text);
    return joinedWords(words);
}

}  // namespace vork
