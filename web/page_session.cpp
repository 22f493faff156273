#include "page_session.h"

#include "bmp/bmp_rendering.h"
#include "crc32.h"
#include "picture.h"
#include "png/compressed_png.h"
#include "png/png_head.h"
#include "png/row_filter.h"
#include "save_name.h"

#include <algorithm>

namespace vork {

PageSession::PageSession(std::uint64_t size, SliceReader read, std::string archiveName)
    : archive_(size, std::move(read)),
      archiveName_(std::move(archiveName)),
      tileCount_(readTileCount(archive_).value_or(0)),
      imageCount_(countMarkedRun(archive_)) {}

StopRequest PageSession::budgetFromHere(bool& cutShort) const {
    cutShort = false;
    const std::uint64_t start = archive_.bytesFetched();
    return [this, start, &cutShort] {
        cutShort = archive_.bytesFetched() - start > kPictureReadBudget;
        return cutShort;
    };
}

bool PageSession::render(std::uint32_t number, std::optional<TColor> background) {
    bool cutShort = false;
    // Each picture in its own palette over zeros, as the exporter reads it.
    rendered_.palette = {};
    renderPictureInto(rendered_, archive_, number, background, budgetFromHere(cutShort));
    return cutShort;
}

void PageSession::fillShown(int width, int height) {
    const Picture& picture = rendered_.picture;
    const int fullWidth = picture.width();
    const int fullHeight = picture.height();
    shown_.width = width;
    shown_.height = height;
    shown_.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* out = shown_.rgba.data();
    for (int y = 0; y < height; ++y) {
        const int row = (2 * y + 1) * fullHeight / (2 * height);
        for (int x = 0; x < width; ++x, out += 4) {
            const int column = (2 * x + 1) * fullWidth / (2 * width);
            const Rgb rgb = rgbOfPaletteEntry(rendered_.palette[picture.at(column, row)]);
            out[0] = rgb.red;
            out[1] = rgb.green;
            out[2] = rgb.blue;
            out[3] = 255;
        }
    }
}

const ShownPicture& PageSession::show(std::uint32_t number, std::optional<TColor> background) {
    shown_.cutShort = render(number, background);
    shown_.holdsPicture = rendered_.holdsPicture();
    shownFacts_ = factsOf(rendered_.record, rendered_.picture, shown_.cutShort);
    if (!shown_.holdsPicture) {
        fillShown(0, 0);
        return shown_;
    }
    fillShown(rendered_.picture.width(), rendered_.picture.height());
    return shown_;
}

const ShownPicture& PageSession::thumbnail(std::uint32_t number, int side,
                                           std::optional<TColor> background) {
    shown_.cutShort = render(number, background);
    shown_.holdsPicture = rendered_.holdsPicture();
    if (!shown_.holdsPicture) {
        fillShown(0, 0);
        return shown_;
    }
    const int width = rendered_.picture.width();
    const int height = rendered_.picture.height();
    const int longer = std::max(width, height);
    if (longer <= side) {
        fillShown(width, height);
    } else {
        fillShown(std::max(1, width * side / longer), std::max(1, height * side / longer));
    }
    return shown_;
}

const std::vector<std::uint8_t>& PageSession::bmpFile(std::uint32_t number,
                                                      std::optional<TColor> background) {
    // Each picture in its own palette over zeros, as the exporter reads it.
    rendering_.rendered.palette = {};
    rendering_.file.clear();
    renderBmpFile(rendering_, archive_, number, {.background = background},
                  budgetFromHere(bmpCutShort_));
    return rendering_.file;
}

const BmpBatch& PageSession::bmpBatch(std::uint32_t first, std::uint32_t last,
                                      std::optional<TColor> background, std::size_t byteBudget) {
    BmpBatch& batch = bmpBatch_;
    batch.files.clear();
    batch.next = std::uint64_t{last} + 1;
    std::size_t batchBytes = 0;
    ImageTableReader table(archive_, first);
    while (const auto entry = table.next()) {
        if (entry->number > last) break;
        if (!entry->record.holdsPicture()) continue;
        if (batchBytes >= byteBudget && !batch.files.empty()) {
            batch.next = entry->number;
            break;
        }
        const std::uint32_t crc = crc32(bmpFile(entry->number, background));
        batchBytes += rendering_.file.size();
        batch.files.push_back({.number = entry->number,
                               .bytes = std::move(rendering_.file),
                               .name = bmpName(entry->number),
                               .crc = crc,
                               .cutShort = bmpCutShort_});
    }
    return batch;
}

const PngImageData& PageSession::pngImageData(std::uint32_t number,
                                              std::optional<TColor> background) {
    PngImageData& data = pngImageData_;
    data.cutShort = render(number, background);
    data.bytes.clear();
    data.head = {};
    if (!rendered_.holdsPicture()) return data;
    const Picture& picture = rendered_.picture;
    data.head = {
        .width = picture.width(), .height = picture.height(), .palette = rendered_.palette};
    for (int row = 0; row < data.head.height; ++row) {
        appendIndexedRow(std::span(picture.canvas)
                             .subspan(static_cast<std::size_t>(row) * kCanvasSide,
                                      static_cast<std::size_t>(data.head.width)),
                         data.bytes);
    }
    return data;
}

std::vector<std::uint8_t> pngFileOf(const PngHeadFacts& head,
                                    std::span<const std::uint8_t> zlibStream, bool transparent) {
    return pngAroundZlibStream({.width = head.width,
                                .height = head.height,
                                .pixels = PngPixels::Indexed,
                                .palette = &head.palette,
                                .transparentIndexZero = transparent},
                               zlibStream);
}

PictureFacts PageSession::facts(std::uint32_t number) {
    bool cutShort = false;
    const ImageRecord record = readImageRecord(archive_, tileCount_, number);
    const Picture picture = assemblePicture(archive_, record, budgetFromHere(cutShort));
    return factsOf(record, picture, cutShort);
}

PictureFacts PageSession::factsOf(const ImageRecord& record, const Picture& picture,
                                  bool cutShort) const {
    PictureFacts facts;
    facts.record = record;
    facts.width = picture.width();
    facts.height = picture.height();
    facts.cutShort = cutShort;
    if (!cutShort) facts.damage = findPictureDamage(archive_, record);
    return facts;
}

std::optional<std::uint32_t> PageSession::nextMarked(std::uint32_t first, std::uint32_t last) {
    ImageTableReader table(archive_, first);
    while (const auto entry = table.next()) {
        if (entry->number > last) break;
        if (entry->record.holdsPicture()) return entry->number;
    }
    return std::nullopt;
}

std::string PageSession::bmpName(std::uint32_t number) const {
    return saveNameFor(archiveName_, number);
}

std::string PageSession::pngName(std::uint32_t number) const {
    return pictureFileName(archiveName_, number, kPngExtension);
}

}  // namespace vork
