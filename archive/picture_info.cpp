/*
 * Gathers the facts of one picture, taking its size from the assembled tiles and its damage from a
 * separate walk over the archive.
 */
#include "archive/picture_info.h"

namespace vork {

PictureInfo pictureInfo(const ByteSource& archive, std::uint32_t number, const ImageRecord& record,
                        const Picture& picture, bool cutShort) {
    // The default PictureDamage spares that walk; damageItems ignores it when cutShort is set.
    const PictureDamage damage = cutShort ? PictureDamage{} : findPictureDamage(archive, record);
    return {number, record, picture.width(), picture.height(),
            damageItems(damage, record, cutShort)};
}

PictureInfo readPictureInfo(const ByteSource& archive, std::uint32_t tileCount,
                            std::uint32_t number) {
    const ImageRecord record = readImageRecord(archive, tileCount, number);
    return pictureInfo(archive, number, record, assemblePicture(archive, record));
}

}  // namespace vork
