// The core's rules the page asks for by name: picture numbers as typed,
// the range rule, the highest number and its "%.4d" form; and what info
// tells of a picture, its damage as items the page words by kind. They hold
// no archive, so the page's own thread may ask them of a module that opens
// none. Whole numbers cross as doubles; "no such number" crosses as null.

#include "archive/picture_damage.h"
#include "archive/picture_info.h"
#include "archive/picture_number_rules.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using emscripten::val;

// What crosses to JavaScript.
namespace js {

struct NumberRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

struct DamageItem {
    std::string kind;
    double tiles = 0;
};

// A picture's info line: its facts and its damage.
struct PictureInfo {
    std::uint32_t number = 0;
    std::uint32_t firstTile = 0;
    std::uint32_t tileCount = 0;
    int width = 0;
    int height = 0;
    val damage = val::undefined();  // an array of DamageItem, in the core's order
    bool damaged = false;
};

}  // namespace js

const char* kindName(vork::DamageKind kind) {
    switch (kind) {
        case vork::DamageKind::rangeOverflow:
            return "rangeOverflow";
        case vork::DamageKind::tilesPastEnd:
            return "tilesPastEnd";
        case vork::DamageKind::tilesOutsideCanvas:
            return "tilesOutsideCanvas";
        case vork::DamageKind::cutShort:
            return "cutShort";
    }
    return "";
}

// A whole number from the page, held within what a double counts exactly,
// which keeps every answer of the rules for any number the page can give.
std::int64_t wholeNumber(double number) {
    constexpr double kExact = 9007199254740992.0;  // 2^53
    return static_cast<std::int64_t>(std::clamp(number, -kExact, kExact));
}

double highestPictureNumber() { return vork::kHighestPictureNumber; }

val parsePictureNumber(const std::string& text) {
    const auto number = vork::parsePictureNumber(text);
    return number ? val(*number) : val::null();
}

val parseNumberRange(const std::string& text) {
    const auto range = vork::parseNumberRange(text);
    return range ? val(js::NumberRange{range->first, range->last}) : val::null();
}

bool numberInRange(double number, std::int32_t imageCount, bool hiddenMode) {
    return vork::numberInRange(wholeNumber(number), imageCount, hiddenMode);
}

std::string formatPictureNumber(double number) {
    return vork::formatPictureNumber(wholeNumber(number));
}

// facts: what the bridge's pictureFacts or show gives of a picture.
js::PictureInfo pictureInfo(const val& facts) {
    const vork::ImageRecord record{.firstTile = facts["firstTile"].as<std::uint32_t>(),
                                   .tileCount = facts["tileCount"].as<std::uint32_t>()};
    const vork::PictureDamage found{
        .rangeOverflows = facts["rangeOverflows"].as<bool>(),
        .tilesPastEnd = static_cast<std::uint64_t>(facts["tilesPastEnd"].as<double>()),
        .tilesOutsideCanvas = static_cast<std::uint64_t>(facts["tilesOutsideCanvas"].as<double>())};
    const vork::PictureInfo info{
        .number = facts["number"].as<std::uint32_t>(),
        .record = record,
        .width = facts["width"].as<int>(),
        .height = facts["height"].as<int>(),
        .damage = vork::damageItems(found, record, facts["cutShort"].as<bool>())};
    val damage = val::array();
    for (const vork::DamageItem& item : info.damage) {
        damage.call<void>("push", js::DamageItem{.kind = kindName(item.kind),
                                                 .tiles = static_cast<double>(item.tiles)});
    }
    return {.number = info.number,
            .firstTile = info.record.firstTile,
            .tileCount = info.record.tileCount,
            .width = info.width,
            .height = info.height,
            .damage = damage,
            .damaged = info.damaged()};
}

}  // namespace

EMSCRIPTEN_BINDINGS(vork_rules) {
    using emscripten::value_object;

    value_object<js::NumberRange>("NumberRange")
        .field("first", &js::NumberRange::first)
        .field("last", &js::NumberRange::last);
    value_object<js::DamageItem>("DamageItem")
        .field("kind", &js::DamageItem::kind)
        .field("tiles", &js::DamageItem::tiles);
    value_object<js::PictureInfo>("PictureInfo")
        .field("number", &js::PictureInfo::number)
        .field("firstTile", &js::PictureInfo::firstTile)
        .field("tileCount", &js::PictureInfo::tileCount)
        .field("width", &js::PictureInfo::width)
        .field("height", &js::PictureInfo::height)
        .field("damage", &js::PictureInfo::damage)
        .field("damaged", &js::PictureInfo::damaged);

    emscripten::function("highestPictureNumber", &highestPictureNumber);
    emscripten::function("parsePictureNumber", &parsePictureNumber);
    emscripten::function("parseNumberRange", &parseNumberRange);
    emscripten::function("numberInRange", &numberInRange);
    emscripten::function("formatPictureNumber", &formatPictureNumber);
    emscripten::function("pictureInfo", &pictureInfo);
}
