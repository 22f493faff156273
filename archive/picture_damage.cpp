/*
 * Measures what a picture loses against its record by walking its tiles without placing a pixel.
 * The counts are gathered first, then turned into a list in which a zero count leaves no entry.
 */
#include "archive/picture_damage.h"

#include "archive/picture.h"

namespace vork {
namespace {

// A cut tile reaches only as far as the rows and columns its pixels fill.
bool reachesOutsideCanvas(const TileRun::Tile& tile) {
    // An empty tile has no last pixel, and the unsigned subtraction below would wrap.
    if (tile.pixelCount == 0) return false;
    // 20 pixels fill row 0 and four columns of row 1, so the tile reaches 1 down and 15 right; 5
    // pixels reach only 4 right.
    const int lastRow = static_cast<int>(tile.pixelCount - 1) / chr::kTileSide;
    const int lastColumn = tile.pixelCount >= chr::kTileSide
                               ? chr::kTileSide - 1
                               : static_cast<int>(tile.pixelCount) - 1;
    return tile.x + lastColumn >= kCanvasSide || tile.y + lastRow >= kCanvasSide;
}

}  // namespace

PictureDamage findPictureDamage(const ByteSource& archive, const ImageRecord& record) {
    PictureDamage damage;
    damage.rangeOverflows = tileRangeOverflows(record);
    if (damage.rangeOverflows) return damage;
    std::uint64_t wholeTiles = 0;
    forEachTile(archive, record, [&](const TileRun::Tile& tile) {
        if (tile.pixelCount == chr::kTilePixelBytes) wholeTiles += tile.copies;
        if (reachesOutsideCanvas(tile)) ++damage.tilesOutsideCanvas;
    });
    // Tiles cut short or never visited are found by subtraction: of 10 in the record, 7 read whole
    // leave 3.
    damage.tilesPastEnd = record.tileCount - wholeTiles;
    return damage;
}

std::vector<DamageItem> damageItems(const PictureDamage& damage, const ImageRecord& record,
                                    bool cutShort) {
    if (cutShort) return {{DamageKind::cutShort, 0}};
    std::vector<DamageItem> items;
    if (damage.rangeOverflows) items.push_back({DamageKind::rangeOverflow, record.tileCount});
    if (damage.tilesPastEnd != 0) items.push_back({DamageKind::tilesPastEnd, damage.tilesPastEnd});
    if (damage.tilesOutsideCanvas != 0) {
        items.push_back({DamageKind::tilesOutsideCanvas, damage.tilesOutsideCanvas});
    }
    return items;
}

}  // namespace vork
