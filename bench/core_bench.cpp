// Counting a long image table and exporting one picture, through the
// program's own global-state routines on real files.

#include "archive/export_image.h"
#include "tools/archive_writer.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

std::string scratchFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vork-bench-" + name)).string();
}

void BM_CountImages(benchmark::State& state) {
    vork::ArchiveContents contents;
    contents.tiles.resize(1);
    // Every record names tile 0 alone, so a single tile serves the whole table however long it is.
    contents.images.assign(static_cast<std::size_t>(state.range(0)),
                           {0, 1, vork::chr::ImageMarker});
    // CountImages takes no argument: the path reaches it through this global, set before the loop
    // so that building and writing the archive stay out of the timing.
    vork::ArchivePath = scratchFile("count.chr");
    vork::writeFile(vork::ArchivePath, vork::encodeArchive(contents));
    for (auto _ : state) {
        vork::CountImages();
        // The result is a global too; this makes the compiler treat it as used.
        benchmark::DoNotOptimize(vork::ImageCount);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove(vork::ArchivePath);
}
BENCHMARK(BM_CountImages)->Arg(100000)->Unit(benchmark::kMillisecond);

// An 8 x 8 block of tiles (144 x 144 pixels) among other pictures' tiles.
void BM_ExportImageToBmp(benchmark::State& state) {
    vork::ArchiveContents contents;
    contents.tiles.resize(4000);
    std::vector<vork::TileData> tiles;
    for (int i = 0; i < 64; ++i) {
        vork::TileData tile;
        // Tile i goes to column i % 8 and row i / 8, 16 pixels apart, so tile 10 sits at (32, 16).
        tile.x = static_cast<std::uint16_t>(i % 8 * 16);
        tile.y = static_cast<std::uint16_t>(i / 8 * 16);
        tile.pixels.fill(static_cast<std::uint8_t>(i));
        tiles.push_back(tile);
    }
    const std::uint32_t number = contents.addPicture(tiles);
    vork::ArchivePath = scratchFile("export.chr");
    vork::writeFile(vork::ArchivePath, vork::encodeArchive(contents));
    const std::string target = scratchFile("export.bmp");
    // Each pass exports to the same target, and both files are removed only once the timed loop is
    // over.
    for (auto _ : state) vork::ExportImageToBmp(target, static_cast<std::int32_t>(number));
    std::filesystem::remove(vork::ArchivePath);
    std::filesystem::remove(target);
}
BENCHMARK(BM_ExportImageToBmp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
