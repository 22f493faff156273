// The functions the page's workers call in the WebAssembly module. One
// archive is open at a time; numbers cross as 32-bit words (JavaScript reads
// the unsigned ones with >>> 0) and sizes and offsets as doubles, exact up to
// 2^53. Results too large for a return value stay in the session's buffers,
// which the worker copies out before its next call. A call that fails tells
// why through vork_failure, its result then meaningless.

#include "crc32.h"
#include "page_session.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Supplied by the worker: copies bytes offset ... offset + length - 1 of the
// open file into dst and returns how many it copied.
extern "C" std::size_t vork_read_slice(double offset, std::uint8_t* dst, std::size_t length);

namespace {

std::unique_ptr<vork::PageSession> session;
std::string pictureName;

// Why the last call failed, as vork_failure reports it; the worker names the
// numbers in archive_core.js.
enum class Failure : std::int32_t { None = 0, FileUnreadable = 1 };
Failure lastFailure = Failure::None;

// What call returns, or, when the file no longer reads as it did when
// opened, an empty result and lastFailure set.
template <typename Call>
auto guarded(Call call) -> decltype(call()) {
    lastFailure = Failure::None;
    try {
        return call();
    } catch (const vork::FileUnreadable&) {
        lastFailure = Failure::FileUnreadable;
        if constexpr (!std::is_void_v<decltype(call())>) return {};
    }
}

std::optional<vork::TColor> backgroundOf(int useBackground, std::uint32_t rrggbb) {
    if (!useBackground) return std::nullopt;
    return vork::tColorFromRgb(vork::rgbOfRrggbb(rrggbb));
}

// Where a shown picture's facts go: holds picture, cut short, width, height,
// then the address and length of its RGBA bytes.
std::int32_t shownFacts[6];

std::int32_t* describeShown(const vork::ShownPicture& shown) {
    shownFacts[0] = shown.holdsPicture;
    shownFacts[1] = shown.cutShort;
    shownFacts[2] = shown.width;
    shownFacts[3] = shown.height;
    shownFacts[4] = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(shown.rgba.data()));
    shownFacts[5] = static_cast<std::int32_t>(shown.rgba.size());
    return shownFacts;
}

// Where a picture's info goes, as doubles: first tile, tile count, width,
// height, range overflows, tiles past the end, tiles outside the canvas, cut
// short.
double pictureFacts[8];

double* describeFacts(const vork::PictureFacts& facts) {
    pictureFacts[0] = facts.record.firstTile;
    pictureFacts[1] = facts.record.tileCount;
    pictureFacts[2] = facts.width;
    pictureFacts[3] = facts.height;
    pictureFacts[4] = facts.damage.rangeOverflows;
    pictureFacts[5] = static_cast<double>(facts.damage.tilesPastEnd);
    pictureFacts[6] = static_cast<double>(facts.damage.tilesOutsideCanvas);
    pictureFacts[7] = facts.cutShort;
    return pictureFacts;
}

// Where a BMP file's facts go: its length, its address, cut short, its
// CRC-32.
std::int32_t bmpFacts[4];

// Where a batch of BMP files is told: the file count, the number the next
// batch starts from, then for each file its number, address, length, its
// name's address and length, its CRC-32 and cut short.
std::vector<std::uint32_t> batchFacts;

std::uint32_t addressOf(const void* data) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data));
}

// Where a PNG's image data, or its file, is told: its length, its address,
// cut short, and for the file its CRC-32 for a zip.
std::int32_t pngFacts[4];
std::vector<std::uint8_t> pngFile;

std::int32_t* describePngBytes(const std::vector<std::uint8_t>& bytes, bool cutShort) {
    pngFacts[0] = static_cast<std::int32_t>(bytes.size());
    pngFacts[1] = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(bytes.data()));
    pngFacts[2] = cutShort;
    return pngFacts;
}

}  // namespace

extern "C" {

// nameUtf8: the file's name, from which the pictures' names are made.
EMSCRIPTEN_KEEPALIVE void vork_open(double size, const char* nameUtf8) {
    session.reset();
    guarded([&] {
        session = std::make_unique<vork::PageSession>(
            static_cast<std::uint64_t>(size),
            [](std::uint64_t offset, std::span<std::uint8_t> dst) {
                return vork_read_slice(static_cast<double>(offset), dst.data(), dst.size());
            },
            nameUtf8);
    });
}

// Why the last call failed: 0 when it did not, 1 when the file no longer
// reads as it did when opened.
EMSCRIPTEN_KEEPALIVE std::int32_t vork_failure() { return static_cast<std::int32_t>(lastFailure); }

EMSCRIPTEN_KEEPALIVE std::uint32_t vork_tile_count() { return session->tileCount(); }

EMSCRIPTEN_KEEPALIVE std::int32_t vork_image_count() { return session->imageCount(); }

EMSCRIPTEN_KEEPALIVE std::int32_t* vork_show(std::uint32_t number, int useBackground,
                                             std::uint32_t rrggbb) {
    return guarded(
        [&] { return describeShown(session->show(number, backgroundOf(useBackground, rrggbb))); });
}

EMSCRIPTEN_KEEPALIVE std::int32_t* vork_thumbnail(std::uint32_t number, int side, int useBackground,
                                                  std::uint32_t rrggbb) {
    return guarded([&] {
        return describeShown(session->thumbnail(number, side, backgroundOf(useBackground, rrggbb)));
    });
}

// The BMP file: its length (0: no picture), its address, cut short, its
// CRC-32 for a zip.
EMSCRIPTEN_KEEPALIVE std::int32_t* vork_bmp_file(std::uint32_t number, int useBackground,
                                                 std::uint32_t rrggbb) {
    return guarded([&] {
        const auto& file = session->bmpFile(number, backgroundOf(useBackground, rrggbb));
        bmpFacts[0] = static_cast<std::int32_t>(file.size());
        bmpFacts[1] = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(file.data()));
        bmpFacts[2] = session->bmpCutShort();
        bmpFacts[3] = static_cast<std::int32_t>(vork::crc32(file));
        return bmpFacts;
    });
}

// The BMP files of the records from first to last that hold a picture, up
// to about byteBudget bytes of them; see batchFacts.
EMSCRIPTEN_KEEPALIVE std::uint32_t* vork_bmp_batch(std::uint32_t first, std::uint32_t last,
                                                   int useBackground, std::uint32_t rrggbb,
                                                   std::uint32_t byteBudget) {
    return guarded([&] {
        const vork::BmpBatch& batch =
            session->bmpBatch(first, last, backgroundOf(useBackground, rrggbb), byteBudget);
        batchFacts.assign({static_cast<std::uint32_t>(batch.files.size()),
                           static_cast<std::uint32_t>(batch.next)});
        for (const vork::BatchedFile& file : batch.files) {
            batchFacts.insert(
                batchFacts.end(),
                {file.number, addressOf(file.bytes.data()),
                 static_cast<std::uint32_t>(file.bytes.size()), addressOf(file.name.data()),
                 static_cast<std::uint32_t>(file.name.size()), file.crc, file.cutShort});
        }
        return batchFacts.data();
    });
}

// A PNG's image data before compression (length 0: no picture); see
// pngFacts. The browser compresses it, and vork_png_file wraps the result.
EMSCRIPTEN_KEEPALIVE std::int32_t* vork_png_image_data(std::uint32_t number, int useBackground,
                                                       std::uint32_t rrggbb) {
    return guarded([&] {
        const auto& data = session->pngImageData(number, backgroundOf(useBackground, rrggbb));
        return describePngBytes(data, session->pngCutShort());
    });
}

// The PNG file around zlibStream, the last image data compressed; see
// pngFacts.
EMSCRIPTEN_KEEPALIVE std::int32_t* vork_png_file(const std::uint8_t* zlibStream, std::size_t length,
                                                 int transparent) {
    pngFile = session->pngFile({zlibStream, length}, transparent != 0);
    pngFacts[3] = static_cast<std::int32_t>(vork::crc32(pngFile));
    return describePngBytes(pngFile, session->pngCutShort());
}

// A picture's info: see pictureFacts.
EMSCRIPTEN_KEEPALIVE double* vork_picture_facts(std::uint32_t number) {
    return guarded([&] { return describeFacts(session->facts(number)); });
}

// The info of the picture vork_show gave last, found as it was shown.
EMSCRIPTEN_KEEPALIVE double* vork_shown_facts() { return describeFacts(session->shownFacts()); }

// The first record from first to last that holds a picture, or -1.
EMSCRIPTEN_KEEPALIVE double vork_next_marked(std::uint32_t first, std::uint32_t last) {
    return guarded([&] {
        const auto number = session->nextMarked(first, last);
        return number ? static_cast<double>(*number) : -1.0;
    });
}

// Where record number begins in the file.
EMSCRIPTEN_KEEPALIVE double vork_record_offset(std::uint32_t number) {
    return static_cast<double>(session->recordOffset(number));
}

// The exporter's names for picture number's files, UTF-8, NUL-terminated.
EMSCRIPTEN_KEEPALIVE const char* vork_bmp_name(std::uint32_t number) {
    pictureName = session->bmpName(number);
    return pictureName.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* vork_png_name(std::uint32_t number) {
    pictureName = session->pngName(number);
    return pictureName.c_str();
}

}  // extern "C"
