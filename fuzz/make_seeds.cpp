// Writes a seed corpus into the directory given: the demo archive and damaged
// variants of it, each prefixed with a picture number for fuzz_export, or as
// they are with --archives (fuzz_extract_file); with --pictures the demo's
// pictures as the export writes them, in every format (fuzz_pack_picture).

#include "demo_archive.h"
#include "little_endian.h"
#include "picture_formats.h"
#include "png/png_encoder.h"
#include "rendered_picture.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

bool numbered = true;

void writePictureSeeds(const std::string& directory) {
    const auto archive = vork::encodeArchive(vork::makeDemoArchive());
    const vork::MemorySource source(archive);
    for (std::uint32_t n = 0; n < 6; ++n) {
        const std::string name = directory + "/demo-" + std::to_string(n);
        for (const vork::PictureFormatRow& row : vork::pictureFormatRows()) {
            vork::RenderingBuffers rendering;
            // Every other picture transparent where the format can show it.
            row.renderFile(
                rendering, source, n,
                {.background = std::nullopt, .transparent = row.takesTransparency && n % 2}, {},
                vork::compressPictureData);
            vork::writeFile(name + std::string(row.extension), rendering.file);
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
    if (argc < 2 || argc > 3 || (mode != "" && mode != "--archives" && mode != "--pictures")) {
        std::cerr << "usage: make_seeds DIRECTORY [--archives | --pictures]\n";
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
        for (std::uint32_t n = 0; n < contents.images.size(); ++n) {
            writeSeed(directory, "demo-" + std::to_string(n), n, whole);
        }
        const auto paletteStart = static_cast<std::ptrdiff_t>(
            vork::paletteOffset(static_cast<std::uint32_t>(contents.tiles.size())));
        writeSeed(directory, "truncated-palette", 0,
                  {whole.begin(), whole.begin() + paletteStart + 10});
        contents.images[0].tileCount = 0xFFFFFFFF;
        contents.images[1].firstTile = 0xFFFFFFF0;
        contents.tiles[0].x = 0xFFF0;
        writeSeed(directory, "hostile", 0, vork::encodeArchive(contents));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
