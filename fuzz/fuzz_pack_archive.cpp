// Arbitrary bytes as a base archive and an edited picture for it, packed
// through the packing library as pack packs them: the base and the picture
// must be read or refused, never crash or read outside their buffers; a
// picture packed must show in the new archive exactly as given, and every
// other picture of the base as it showed.
// Input: the base's length and the picture number (four bytes each, little
// endian; the number's lowest bit asks for remapping, the rest is the
// number modulo 8), the base, then the picture file.

#include "archive/archive_comparison.h"
#include "archive/little_endian.h"
#include "archive/rendered_picture.h"
#include "codecs/picture_formats.h"
#include "packing/archive_packer.h"
#include "packing/picture_colors.h"

#include <cstdlib>
#include <span>

namespace {

constexpr std::size_t kHeadSize = 8;

class OnePicture final : public vork::PictureBytes {
public:
    explicit OnePicture(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::optional<std::vector<std::uint8_t>> read(std::size_t,
                                                  std::uint64_t largest) const override {
        if (bytes_.size() > largest) return std::nullopt;
        return std::vector<std::uint8_t>(bytes_.begin(), bytes_.end());
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// The picture as the archive should show it: its colours matched to palette.
vork::IndexedPicture expectedPicture(std::span<const std::uint8_t> file,
                                     const vork::ColorTable& palette, bool remap) {
    return vork::matchColors(vork::readPictureOfAnyFormat(file), palette, remap);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeadSize) return 0;
    const std::span<const std::uint8_t> input(data, size);
    const std::uint32_t baseLength = vork::readU32Le(data);
    const std::uint32_t choice = vork::readU32Le(data + 4);
    if (baseLength > size - kHeadSize) return 0;
    const auto base = input.subspan(kHeadSize, baseLength);
    const auto file = input.subspan(kHeadSize + baseLength);
    const bool remap = choice & 1;
    const std::uint32_t number = (choice >> 1) % 8;

    const vork::MemorySource baseSource(base);
    const OnePicture picture(file);
    std::vector<std::uint8_t> archive;
    vork::VectorSink sink(archive);
    vork::PackResult result;
    try {
        result =
            vork::packArchive(&baseSource, {{number, "fuzz"}}, picture,
                              {vork::readPictureOfAnyFormat, remap, false}, std::nullopt, sink);
    } catch (const vork::ShortArchive&) {
        return 0;
    }
    if (result.firstRefused()) return 0;
    if (result.bytes != archive.size()) std::abort();

    const vork::MemorySource packed(archive);
    const vork::IndexedPicture shown =
        vork::indexedPictureOf(vork::renderPicture(packed, number, std::nullopt).picture);
    const vork::IndexedPicture given =
        expectedPicture(file, vork::readBaseArchive(baseSource).palette, remap);
    if (shown.width != given.width || shown.height != given.height ||
        shown.pixels != given.pixels) {
        std::abort();
    }
    for (const vork::PictureDifference& difference :
         vork::compareArchives(baseSource, packed, true).pictures) {
        if (difference.number != number) std::abort();
    }
    return 0;
}
