// Arbitrary bytes as an archive file, through the exporter's own path: the
// bytes are written to a file, which `info --json`, `export --hidden` (PNG
// with a background on odd first bytes) and `thumbnail` (of a size the last
// byte picks) then open, read and write out. None may crash or read outside
// its buffers; info and export may not fail for any reason other than a file
// they cannot write, export also for want of any picture, and a thumbnail
// only for want of a picture 0.

#include "app/extract/export/export_run.h"
#include "app/extract/info/info_report.h"
#include "app/extract/thumbnail/thumbnail.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

struct Workspace {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vork-fuzz-" + std::to_string(::getpid()));
    std::filesystem::path archive = root / "fuzz.chr";
    std::filesystem::path out = root / "out";

    Workspace() { std::filesystem::create_directories(out); }
    ~Workspace() { std::filesystem::remove_all(root); }
};

void writeArchive(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Workspace workspace;
    writeArchive(workspace.archive, data, size);
    std::ostringstream out;
    std::ostringstream err;

    if (vork::runInfo({{workspace.archive.string()}, true}, out, err) != 0) std::abort();

    vork::ExportOptions options;
    options.archives = {workspace.archive.string()};
    options.outputDirectory = workspace.out.string();
    options.allMarkedRecords = true;
    if (size > 0 && data[0] % 2 == 1) {
        options.format = vork::PictureFormat::Png;
        options.background = 0x00123456;
    }
    const std::atomic<int> noStop{0};
    std::ostringstream summary;
    const int status = vork::runExport(options, summary, err, noStop);
    if (status != 0 && !(status == 1 && summary.str().starts_with("0 pictures written"))) {
        std::abort();
    }

    const int side = size > 0 ? 1 + data[size - 1] % 64 : 1;
    const std::string thumbnail = (workspace.out / "thumbnail.png").string();
    if (vork::runThumbnail({workspace.archive.string(), thumbnail, side}, err) > 1) std::abort();
    for (const auto& entry : std::filesystem::directory_iterator(workspace.out)) {
        std::filesystem::remove(entry.path());
    }
    return 0;
}
