// The functions the page's workers call in the WebAssembly module, bound by
// name, and every result they give as a JavaScript object whose fields are
// named here and nowhere else (namespace js). One archive is open at a time.
// Numbers a picture's record may push past 2^31 cross unsigned, 64-bit
// counts and offsets as doubles, exact up to 2^53, and yes-or-no as booleans.
// Bytes the worker keeps cross as copies; bytes it passes on at once (a BMP
// file, a batch of them) as views into the module's memory, valid until the
// next call. A call the core fails returns { failure: code } in place of its
// result, so nothing thrown in the module unwinds through JavaScript.

#include "crc32.h"
#include "page_session.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

// Supplied by the worker: copies bytes offset ... offset + length - 1 of the
// open file into dst and returns how many it copied.
extern "C" std::size_t vork_read_slice(double offset, std::uint8_t* dst, std::size_t length);

namespace {

using emscripten::val;

// What crosses to JavaScript.
namespace js {

struct Counts {
    std::uint32_t tileCount = 0;
    std::int32_t imageCount = 0;
};

// What info reports of a picture.
struct PictureFacts {
    std::uint32_t number = 0;
    std::uint32_t firstTile = 0;
    std::uint32_t tileCount = 0;
    int width = 0;
    int height = 0;
    bool rangeOverflows = false;
    double tilesPastEnd = 0;
    double tilesOutsideCanvas = 0;
    bool cutShort = false;
};

struct ShownPicture {
    bool holdsPicture = false;
    bool cutShort = false;
    int width = 0;
    int height = 0;
    val rgba = val::undefined();  // a Uint8Array copy, width x height x 4
};

// A picture shown, with what info reports of it, found as it was shown.
struct Shown {
    ShownPicture picture;
    PictureFacts facts;
};

struct BmpFile {
    val bytes = val::undefined();  // a view; empty when the record holds no picture
    bool cutShort = false;
    std::uint32_t crc = 0;  // the CRC-32 a zip entry needs
};

struct BatchedFile {
    std::uint32_t number = 0;
    val name = val::undefined();   // a view of the exporter's name, UTF-8
    val bytes = val::undefined();  // a view
    bool cutShort = false;
    std::uint32_t crc = 0;
};

struct BmpBatch {
    val files = val::undefined();  // an array of BatchedFile
    double next = 0;
};

// What a PNG file's head needs; the worker hands it back to pngFile.
struct PngHead {
    int width = 0;
    int height = 0;
    val palette = val::undefined();  // a Uint32Array copy of the 256 entries
};

struct PngImageData {
    val bytes = val::undefined();  // a copy, to compress; empty when the record holds no picture
    bool cutShort = false;
    PngHead head;
};

struct PngFile {
    val bytes = val::undefined();  // a copy
    std::uint32_t crc = 0;
};

struct Failure {
    std::string failure;
};

}  // namespace js

std::unique_ptr<vork::PageSession> session;

vork::PageSession& openSession() {
    if (!session) throw std::logic_error("no archive is open");
    return *session;
}

// What call returns, as a JavaScript value, or the failure it threw: the
// one place an exception of the core ends.
template <typename Call>
val guarded(Call call) {
    try {
        return val(call());
    } catch (const vork::FileUnreadable&) {
        return val(js::Failure{"fileUnreadable"});
    } catch (const std::bad_alloc&) {
        return val(js::Failure{"outOfMemory"});
    } catch (...) {
        return val(js::Failure{"internal"});
    }
}

// background: 0xRRGGBB for palette entry 0, or null for the archive's own.
std::optional<vork::TColor> backgroundOf(const val& background) {
    if (background.isNull() || background.isUndefined()) return std::nullopt;
    return vork::tColorFromRgb(vork::rgbOfRrggbb(background.as<std::uint32_t>()));
}

// A typed array over elements in the module's memory.
template <typename Elements>
val viewOf(const Elements& elements) {
    return val(emscripten::typed_memory_view(std::size(elements), std::data(elements)));
}

// A typed array of JavaScript's own holding elements.
template <typename Elements>
val copyOf(const Elements& elements) {
    return viewOf(elements).template call<val>("slice");
}

val viewOfText(const std::string& text) {
    return viewOf(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

js::PictureFacts factsOf(std::uint32_t number, const vork::PictureFacts& facts) {
    return {.number = number,
            .firstTile = facts.record.firstTile,
            .tileCount = facts.record.tileCount,
            .width = facts.width,
            .height = facts.height,
            .rangeOverflows = facts.damage.rangeOverflows,
            .tilesPastEnd = static_cast<double>(facts.damage.tilesPastEnd),
            .tilesOutsideCanvas = static_cast<double>(facts.damage.tilesOutsideCanvas),
            .cutShort = facts.cutShort};
}

js::ShownPicture pictureOf(const vork::ShownPicture& shown) {
    return {.holdsPicture = shown.holdsPicture,
            .cutShort = shown.cutShort,
            .width = shown.width,
            .height = shown.height,
            .rgba = copyOf(shown.rgba)};
}

// name: the file's name, from which the pictures' names are made.
val openArchive(double size, std::string name) {
    session.reset();
    return guarded([&] {
        session = std::make_unique<vork::PageSession>(
            static_cast<std::uint64_t>(size),
            [](std::uint64_t offset, std::span<std::uint8_t> dst) {
                return vork_read_slice(static_cast<double>(offset), dst.data(), dst.size());
            },
            std::move(name));
        return js::Counts{.tileCount = session->tileCount(), .imageCount = session->imageCount()};
    });
}

val show(std::uint32_t number, val background) {
    return guarded([&] {
        vork::PageSession& archive = openSession();
        const js::ShownPicture picture = pictureOf(archive.show(number, backgroundOf(background)));
        return js::Shown{.picture = picture, .facts = factsOf(number, archive.shownFacts())};
    });
}

val thumbnail(std::uint32_t number, int side, val background) {
    return guarded(
        [&] { return pictureOf(openSession().thumbnail(number, side, backgroundOf(background))); });
}

val bmpFile(std::uint32_t number, val background) {
    return guarded([&] {
        vork::PageSession& archive = openSession();
        const std::vector<std::uint8_t>& file = archive.bmpFile(number, backgroundOf(background));
        return js::BmpFile{
            .bytes = viewOf(file), .cutShort = archive.bmpCutShort(), .crc = vork::crc32(file)};
    });
}

// The BMP files of the records from first to last that hold a picture, up
// to about byteBudget bytes of them.
val bmpBatch(std::uint32_t first, std::uint32_t last, val background, std::uint32_t byteBudget) {
    return guarded([&] {
        const vork::BmpBatch& batch =
            openSession().bmpBatch(first, last, backgroundOf(background), byteBudget);
        val files = val::array();
        for (const vork::BatchedFile& file : batch.files) {
            files.call<void>("push", js::BatchedFile{.number = file.number,
                                                     .name = viewOfText(file.name),
                                                     .bytes = viewOf(file.bytes),
                                                     .cutShort = file.cutShort,
                                                     .crc = file.crc});
        }
        return js::BmpBatch{.files = files, .next = static_cast<double>(batch.next)};
    });
}

// The first of a PNG file's two stages: its image data, for the browser to
// compress, and its head; pngFile makes the file from them.
val pngImageData(std::uint32_t number, val background) {
    return guarded([&] {
        const vork::PngImageData& data =
            openSession().pngImageData(number, backgroundOf(background));
        return js::PngImageData{.bytes = copyOf(data.bytes),
                                .cutShort = data.cutShort,
                                .head = {.width = data.head.width,
                                         .height = data.head.height,
                                         .palette = copyOf(data.head.palette)}};
    });
}

// The PNG file of head whose image data compress to zlibStream (a
// Uint8Array); of nothing but its arguments.
val pngFile(const js::PngHead& head, val zlibStream, bool transparent) {
    return guarded([&] {
        const auto palette =
            emscripten::convertJSArrayToNumberVector<vork::PaletteEntry>(head.palette);
        if (palette.size() != vork::chr::kPaletteEntries) {
            throw std::invalid_argument("a PNG head's palette has 256 entries");
        }
        vork::PngHeadFacts facts{.width = head.width, .height = head.height};
        std::copy(palette.begin(), palette.end(), facts.palette.begin());
        const std::vector<std::uint8_t> file = vork::pngFileOf(
            facts, emscripten::convertJSArrayToNumberVector<std::uint8_t>(zlibStream), transparent);
        return js::PngFile{.bytes = copyOf(file), .crc = vork::crc32(file)};
    });
}

val pictureFacts(std::uint32_t number) {
    return guarded([&] { return factsOf(number, openSession().facts(number)); });
}

// The first record from first to last that holds a picture, or -1.
val nextMarked(std::uint32_t first, std::uint32_t last) {
    return guarded([&] {
        const auto number = openSession().nextMarked(first, last);
        return number ? static_cast<double>(*number) : -1.0;
    });
}

// Where record number begins in the file.
val recordOffset(std::uint32_t number) {
    return guarded([&] { return static_cast<double>(openSession().recordOffset(number)); });
}

// The exporter's names for picture number's files.
val bmpName(std::uint32_t number) {
    return guarded([&] { return openSession().bmpName(number); });
}

val pngName(std::uint32_t number) {
    return guarded([&] { return openSession().pngName(number); });
}

}  // namespace

EMSCRIPTEN_BINDINGS(vork_core) {
    using emscripten::value_object;

    value_object<js::Counts>("Counts")
        .field("tileCount", &js::Counts::tileCount)
        .field("imageCount", &js::Counts::imageCount);
    value_object<js::PictureFacts>("PictureFacts")
        .field("number", &js::PictureFacts::number)
        .field("firstTile", &js::PictureFacts::firstTile)
        .field("tileCount", &js::PictureFacts::tileCount)
        .field("width", &js::PictureFacts::width)
        .field("height", &js::PictureFacts::height)
        .field("rangeOverflows", &js::PictureFacts::rangeOverflows)
        .field("tilesPastEnd", &js::PictureFacts::tilesPastEnd)
        .field("tilesOutsideCanvas", &js::PictureFacts::tilesOutsideCanvas)
        .field("cutShort", &js::PictureFacts::cutShort);
    value_object<js::ShownPicture>("ShownPicture")
        .field("holdsPicture", &js::ShownPicture::holdsPicture)
        .field("cutShort", &js::ShownPicture::cutShort)
        .field("width", &js::ShownPicture::width)
        .field("height", &js::ShownPicture::height)
        .field("rgba", &js::ShownPicture::rgba);
    value_object<js::Shown>("Shown")
        .field("picture", &js::Shown::picture)
        .field("facts", &js::Shown::facts);
    value_object<js::BmpFile>("BmpFile")
        .field("bytes", &js::BmpFile::bytes)
        .field("cutShort", &js::BmpFile::cutShort)
        .field("crc", &js::BmpFile::crc);
    value_object<js::BatchedFile>("BatchedFile")
        .field("number", &js::BatchedFile::number)
        .field("name", &js::BatchedFile::name)
        .field("bytes", &js::BatchedFile::bytes)
        .field("cutShort", &js::BatchedFile::cutShort)
        .field("crc", &js::BatchedFile::crc);
    value_object<js::BmpBatch>("BmpBatch")
        .field("files", &js::BmpBatch::files)
        .field("next", &js::BmpBatch::next);
    value_object<js::PngHead>("PngHead")
        .field("width", &js::PngHead::width)
        .field("height", &js::PngHead::height)
        .field("palette", &js::PngHead::palette);
    value_object<js::PngImageData>("PngImageData")
        .field("bytes", &js::PngImageData::bytes)
        .field("cutShort", &js::PngImageData::cutShort)
        .field("head", &js::PngImageData::head);
    value_object<js::PngFile>("PngFile")
        .field("bytes", &js::PngFile::bytes)
        .field("crc", &js::PngFile::crc);
    value_object<js::Failure>("Failure").field("failure", &js::Failure::failure);

    emscripten::function("open", &openArchive);
    emscripten::function("show", &show);
    emscripten::function("thumbnail", &thumbnail);
    emscripten::function("bmpFile", &bmpFile);
    emscripten::function("bmpBatch", &bmpBatch);
    emscripten::function("pngImageData", &pngImageData);
    emscripten::function("pngFile", &pngFile);
    emscripten::function("pictureFacts", &pictureFacts);
    emscripten::function("nextMarked", &nextMarked);
    emscripten::function("recordOffset", &recordOffset);
    emscripten::function("bmpName", &bmpName);
    emscripten::function("pngName", &pngName);
}
