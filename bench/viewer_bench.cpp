// The viewer's two speeds that a user feels: showing one picture (export,
// load into Image1, paint), and start-up until the first picture is on
// display. Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise.

#include "Unit1.h"
#include "application_setup.h"
#include "archive_writer.h"
#include "export_image.h"
#include "picture_view.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

extern char** environ;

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
    const std::string probe = VORK_STARTUP_PROBE;
    const std::string archive = VORK_DEMO_ARCHIVE;
    for (auto _ : state) {
        int output[2];
        if (::pipe(output) != 0) state.SkipWithError("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        char* arguments[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(archive.c_str()),
                             nullptr};
        const auto started = std::chrono::steady_clock::now();
        pid_t child = 0;
        const int spawned =
            posix_spawn(&child, probe.c_str(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        char line[64];
        const ssize_t got = spawned == 0 ? ::read(output[0], line, sizeof line) : -1;
        const auto shown = std::chrono::steady_clock::now();
        ::close(output[0]);
        int status = 0;
        if (spawned == 0) ::waitpid(child, &status, 0);
        if (got <= 0 || status != 0) state.SkipWithError("the probe did not show a picture");
        state.SetIterationTime(std::chrono::duration<double>(shown - started).count());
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
