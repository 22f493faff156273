// The functions the page's workers call in the WebAssembly module, bound by
// name, and every result they give as a JavaScript object whose fields are
// named here and nowhere else (namespace js). One archive is open at a time.
// Numbers a picture's record may push past 2^31 cross unsigned, 64-bit
// counts and offsets as doubles, exact up to 2^53, and yes-or-no as booleans.
// Bytes the worker keeps cross as copies; bytes it passes on at once (a
// picture's file, a batch of them, what to compress) as views into the
// module's memory, valid until the next call. A format crosses by its name
// in the table of formats. A call the core fails returns { failure: code } in place of its
// result, so nothing thrown in the module unwinds through JavaScript.

#include "codecs/crc32.h"
#include "codecs/picture_formats.h"
#include "web/page_session.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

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

// A row of the table of formats.
struct Format {
    std::string name;
    std::string shownName;
    std::string extension;
    std::string mimeType;
    bool takesTransparency = false;
};

// A picture's file, whole or as its format's first stage gives it.
struct PictureFile {
    std::uint32_t number = 0;
    val name = val::undefined();   // a view of the exporter's name, UTF-8
    val bytes = val::undefined();  // a view; empty when the record holds no picture
    // A view of the data to compress, which finishFile ends the file with
    // once compressed; null when bytes are the whole file.
    val uncompressed = val::null();
    bool cutShort = false;
    std::uint32_t crc = 0;  // of a whole file: the CRC-32 a zip entry needs
};

struct PictureBatch {
    val files = val::undefined();  // an array of PictureFile
    double next = 0;
};

// The end of a file from its start and its compressed data.
struct FinishedFile {
    val bytes = val::undefined();  // a view
    std::uint32_t crc = 0;
};

struct Failure {
    std::string failure;
};

}  // namespace js

std::unique_ptr<vork::PageSession> session;
std::vector<std::uint8_t> finished;  // the file finishFile gave last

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

// The row of the format named name; throws std::invalid_argument for a
// name the table has not.
const vork::PictureFormatRow& formatNamed(const std::string& name) {
    const auto format = vork::pictureFormatNamed(name);
    if (!format) throw std::invalid_argument("no picture format is named " + name);
    return vork::pictureFormatRow(*format);
}

vork::PictureLook lookOf(const val& background, bool transparent) {
    return {.background = backgroundOf(background), .transparent = transparent};
}

js::PictureFile fileOf(const vork::PictureFile& file) {
    return {.number = file.number,
            .name = viewOfText(file.name),
            .bytes = viewOf(file.bytes),
            .uncompressed = file.whole ? val::null() : viewOf(file.uncompressed),
            .cutShort = file.cutShort,
            .crc = file.crc};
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

// Begins a zip's walk over first to last, which takes the pictures kind
// names: "counted" (the counted run), "hidden" (every marked record) or
// "range" (exactly these numbers).
val beginExportRun(std::string kind, std::uint32_t first, std::uint32_t last) {
    return guarded([&] {
        const std::map<std::string, vork::PictureChoice> choices = {
            {"counted", vork::PictureChoice::countedRun},
            {"hidden", vork::PictureChoice::allMarkedRecords},
            {"range", vork::PictureChoice::numberRange}};
        const auto choice = choices.find(kind);
        if (choice == choices.end()) throw std::invalid_argument("no export takes " + kind);
        openSession().beginExportRun({.first = first, .last = last}, choice->second);
        return val::null();
    });
}

// Ends the walk: the runs of its numbers that hold no picture, as the
// exporter reports them, each [first, last].
val endExportRun() {
    return guarded([] {
        val runs = val::array();
        for (const vork::NumberRange& run : openSession().endExportRun())
            runs.call<void>("push", run);
        return runs;
    });
}

// The table of formats, in its order.
val formats() {
    return guarded([] {
        val rows = val::array();
        for (const vork::PictureFormatRow& row : vork::pictureFormatRows()) {
            rows.call<void>("push", js::Format{.name = std::string(row.name),
                                               .shownName = std::string(row.shownName),
                                               .extension = std::string(row.extension),
                                               .mimeType = std::string(row.mimeType),
                                               .takesTransparency = row.takesTransparency});
        }
        return rows;
    });
}

// Picture number's file in format, whole or its first stage.
val pictureFile(std::string format, std::uint32_t number, val background, bool transparent) {
    return guarded([&] {
        return fileOf(openSession().pictureFile(formatNamed(format).format, number,
                                                lookOf(background, transparent)));
    });
}

// The files of the records from first to last that hold a picture, up to
// about byteBudget bytes of them.
val batch(std::string format, std::uint32_t first, std::uint32_t last, val background,
          bool transparent, std::uint32_t byteBudget) {
    return guarded([&] {
        const vork::PictureBatch& batch = openSession().batch(
            formatNamed(format).format, first, last, lookOf(background, transparent), byteBudget);
        val files = val::array();
        for (const vork::PictureFile& file : batch.files) files.call<void>("push", fileOf(file));
        return js::PictureBatch{.files = files, .next = static_cast<double>(batch.next)};
    });
}

// The file of format whose first stage gave fileStart once what it left to
// compress compressed to zlibStream (both Uint8Arrays); of nothing but its
// arguments.
val finishFile(std::string format, val fileStart, val zlibStream) {
    return guarded([&] {
        const vork::PictureFormatRow& row = formatNamed(format);
        if (!row.finishFile) throw std::invalid_argument(format + " files compress nothing");
        finished = emscripten::convertJSArrayToNumberVector<std::uint8_t>(fileStart);
        row.finishFile(finished,
                       emscripten::convertJSArrayToNumberVector<std::uint8_t>(zlibStream));
        return js::FinishedFile{.bytes = viewOf(finished), .crc = vork::crc32(finished)};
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
    value_object<js::Format>("Format")
        .field("name", &js::Format::name)
        .field("shownName", &js::Format::shownName)
        .field("extension", &js::Format::extension)
        .field("mimeType", &js::Format::mimeType)
        .field("takesTransparency", &js::Format::takesTransparency);
    value_object<js::PictureFile>("PictureFile")
        .field("number", &js::PictureFile::number)
        .field("name", &js::PictureFile::name)
        .field("bytes", &js::PictureFile::bytes)
        .field("uncompressed", &js::PictureFile::uncompressed)
        .field("cutShort", &js::PictureFile::cutShort)
        .field("crc", &js::PictureFile::crc);
    value_object<js::PictureBatch>("PictureBatch")
        .field("files", &js::PictureBatch::files)
        .field("next", &js::PictureBatch::next);
    value_object<js::FinishedFile>("FinishedFile")
        .field("bytes", &js::FinishedFile::bytes)
        .field("crc", &js::FinishedFile::crc);
    emscripten::value_array<vork::NumberRange>("NumberRange")
        .element(&vork::NumberRange::first)
        .element(&vork::NumberRange::last);
    value_object<js::Failure>("Failure").field("failure", &js::Failure::failure);

    emscripten::function("open", &openArchive);
    emscripten::function("show", &show);
    emscripten::function("thumbnail", &thumbnail);
    emscripten::function("formats", &formats);
    emscripten::function("pictureFile", &pictureFile);
    emscripten::function("batch", &batch);
    emscripten::function("finishFile", &finishFile);
    emscripten::function("beginExportRun", &beginExportRun);
    emscripten::function("endExportRun", &endExportRun);
    emscripten::function("pictureFacts", &pictureFacts);
    emscripten::function("nextMarked", &nextMarked);
    emscripten::function("recordOffset", &recordOffset);
}
