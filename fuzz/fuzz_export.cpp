// Arbitrary bytes as an archive: the first four bytes pick the picture
// number, the rest is the archive. Counting, record walking, rendering and
// the damage report must not crash, read outside their buffers, or produce a
// BMP whose size disagrees with its header; a BMP rendered straight from the
// tiles must equal the one encoded from the assembled canvas.

#include "archive/archive_reader.h"
#include "archive/bmp_encoder.h"
#include "archive/little_endian.h"
#include "archive/picture_damage.h"
#include "archive/rendered_picture.h"
#include "codecs/picture_formats.h"
#include "codecs/png/png_encoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint32_t number = vork::readU32Le(data);
    const vork::MemorySource archive(std::span(data + 4, size - 4));

    const std::int32_t count = vork::countMarkedRun(archive);
    std::int32_t marked = 0;
    vork::forEachImageRecord(archive, [&](std::uint32_t, const vork::ImageRecord& record) {
        marked += record.holdsPicture();
        return marked < 64;
    });
    if (count > 0 && marked == 0) std::abort();

    const auto rendered = vork::renderPicture(archive, number % 256, 0x00123456);
    const auto bmp = vork::encodeBmp(rendered.picture, rendered.palette);
    if (vork::readU32Le(bmp.data() + 2) != bmp.size()) std::abort();
    vork::RenderingBuffers straight;
    vork::pictureFormatRow(vork::PictureFormat::Bmp)
        .renderFile(straight, archive, number % 256, {0x00123456}, {}, vork::compressPictureData);
    if (rendered.holdsPicture() && straight.file != bmp) std::abort();
    const vork::PictureDamage damage = vork::findPictureDamage(archive, rendered.record);
    if (damage.tilesPastEnd > rendered.record.tileCount) std::abort();
    return 0;
}
