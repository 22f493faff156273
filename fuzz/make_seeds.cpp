// Writes a seed corpus into the directory given: the demo archive and damaged
// variants of it, each prefixed with a picture number for fuzz_export, or as
// they are with --archives (fuzz_extract_file); with --pictures the demo's
// pictures as the export writes them, in every format (fuzz_pack_picture);
// with --packing each of those pictures after the demo archive or its hostile
// variant as their base, for its own number and the next (fuzz_pack_archive).

#include "archive/little_endian.h"
#include "archive/rendered_picture.h"
#include "codecs/picture_formats.h"
#include "codecs/png/png_encoder.h"
#include "tools/demo_archive.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

bool numbered = true;

constexpr std::uint32_t kSeedPictures = 6;

// Records reaching past every tile and a tile far off the canvas.
vork::ArchiveContents hostileVariant(vork::ArchiveContents contents) {
    contents.images[0].tileCount = 0xFFFFFFFF;
    contents.images[1].firstTile = 0xFFFFFFF0;
    contents.tiles[0].x = 0xFFF0;
    return contents;
}

// Picture n of archive as the export writes it in row's format.
std::vector<std::uint8_t> exportedPicture(const std::vector<std::uint8_t>& archive, std::uint32_t n,
                                          const vork::PictureFormatRow& row) {
    const vork::MemorySource source(archive);
    vork::RenderingBuffers rendering;
    // Every other picture transparent where the format can show it.
    row.renderFile(rendering, source, n,
                   {.background = std::nullopt, .transparent = row.takesTransparency && n % 2}, {},
                   vork::compressPictureData);
    return rendering.file;
}

void writePictureSeeds(const std::string& directory) {
    const auto archive = vork::encodeArchive(vork::makeDemoArchive());
    for (std::uint32_t n = 0; n < kSeedPictures; ++n) {
        const std::string name = directory + "/demo-" + std::to_string(n);
        for (const vork::PictureFormatRow& row : vork::pictureFormatRows()) {
            vork::writeFile(name + std::string(row.extension), exportedPicture(archive, n, row));
        }
    }
}

// The base's length, the choice of number (its lowest bit remapping), the
// base and the picture file.
std::vector<std::uint8_t> packingSeed(const std::vector<std::uint8_t>& base, std::uint32_t choice,
                                      const std::vector<std::uint8_t>& picture) {
    std::vector<std::uint8_t> seed(8);
    vork::writeU32Le(seed.data(), static_cast<std::uint32_t>(base.size()));
    vork::writeU32Le(seed.data() + 4, choice);
    seed.insert(seed.end(), base.begin(), base.end());
    seed.insert(seed.end(), picture.begin(), picture.end());
    return seed;
}

void writePackingSeeds(const std::string& directory, const std::vector<std::uint8_t>& demo,
                       const std::vector<std::uint8_t>& hostile) {
    for (std::uint32_t n = 0; n < kSeedPictures; ++n) {
        for (const vork::PictureFormatRow& row : vork::pictureFormatRows()) {
            const auto picture = exportedPicture(demo, n, row);
            const std::string name = std::to_string(n) + std::string(row.extension);
            const std::uint32_t remap = row.takesTransparency ? 1 : 0;
            vork::writeFile(directory + "/same-" + name,
                            packingSeed(demo, n << 1 | remap, picture));
            vork::writeFile(directory + "/next-" + name,
                            packingSeed(demo, (n + 1) << 1 | remap, picture));
            vork::writeFile(directory + "/hostile-" + name,
                            packingSeed(hostile, n << 1 | remap, picture));
        }
    }
}

void writeSeed(const std::string& directory, const std::string& name, std::uint32_t number,
               std::vector<std::uint8_t> archive) {
    if (numbered) {
        archive.insert(archive.begin(), 4, 0);
        vork::writeU32Le(archive.data(), number);
    }
    vork::writeFile(directory + "/" + name, archive);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[2] : "";
    numbered = mode.empty();
    if (argc < 2 || argc > 3 ||
        (mode != "" && mode != "--archives" && mode != "--pictures" && mode != "--packing")) {
        std::cerr << "usage: make_seeds DIRECTORY [--archives | --pictures | --packing]\n";
        return 2;
    }
    try {
        const std::string directory = argv[1];
        if (mode == "--pictures") {
            writePictureSeeds(directory);
            return 0;
        }
        vork::ArchiveContents contents = vork::makeDemoArchive();
        const auto whole = vork::encodeArchive(contents);
        if (mode == "--packing") {
            writePackingSeeds(directory, whole, vork::encodeArchive(hostileVariant(contents)));
            return 0;
        }
        for (std::uint32_t n = 0; n < contents.images.size(); ++n) {
            writeSeed(directory, "demo-" + std::to_string(n), n, whole);
        }
        const auto paletteStart = static_cast<std::ptrdiff_t>(
            vork::paletteOffset(static_cast<std::uint32_t>(contents.tiles.size())));
        writeSeed(directory, "truncated-palette", 0,
                  {whole.begin(), whole.begin() + paletteStart + 10});
        writeSeed(directory, "hostile", 0, vork::encodeArchive(hostileVariant(contents)));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
