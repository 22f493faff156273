// The viewer's two speeds that a user feels: showing one picture (export,
// load into Image1, paint), and start-up until the first picture is on
// display. Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise.

#include "archive/export_image.h"
#include "bench/time_to_display.h"
#include "tools/archive_writer.h"
#include "viewer/Unit1.h"
#include "viewer/application_setup.h"
#include "viewer/picture_view.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

std::string scratchFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vork-viewer-bench-" + name)).string();
}

// One 512 x 512 picture of 32 x 32 tiles, every tile different.
std::string writeFullCanvasArchive() {
    vork::ArchiveContents contents;
    for (int i = 0; i < 256; ++i) contents.palette[i] = static_cast<std::uint32_t>(i * 0x010203);
    std::vector<vork::TileData> tiles;
    for (int i = 0; i < 1024; ++i) {
        vork::TileData tile;
        tile.x = static_cast<std::uint16_t>(16 * (i % 32));
        tile.y = static_cast<std::uint16_t>(16 * (i / 32));
        for (std::size_t p = 0; p < tile.pixels.size(); ++p) {
            tile.pixels[p] = static_cast<std::uint8_t>(i + p);
        }
        tiles.push_back(tile);
    }
    contents.addPicture(tiles);
    const std::string path = scratchFile("canvas.chr");
    vork::writeFile(path, vork::encodeArchive(contents));
    return path;
}

void BM_ShowPicture(benchmark::State& state) {
    vork::TForm1 form({}, scratchFile("temp.bmp"));
    vork::ArchivePath = writeFullCanvasArchive();
    vork::CountImages();
    form.resize(560, 600);  // the whole picture in view
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) state.SkipWithError("window not exposed");
    for (auto _ : state) {
        vork::ExportImageToBmp(form.TempBmpPath(), 0);
        form.Image1->loadFromFile(form.TempBmpPath());
        form.Image1->repaint();
    }
    if (form.Image1->picture().size() != QSize(512, 512)) state.SkipWithError("wrong picture");
    std::filesystem::remove(vork::ArchivePath);
    std::filesystem::remove(form.TempBmpPath());
}
BENCHMARK(BM_ShowPicture)->Unit(benchmark::kMillisecond);

// From spawning the program to its first picture on display, the demo archive
// given as argument.
void BM_StartUpToFirstPicture(benchmark::State& state) {
    for (auto _ : state) {
        const auto shown = vork::timeToDisplay(VORK_STARTUP_PROBE, {VORK_DEMO_ARCHIVE});
        if (!shown) {
            state.SkipWithError("the probe did not show a picture");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*shown).count());
    }
}
BENCHMARK(BM_StartUpToFirstPicture)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    vork::setUpApplication(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
