// The floor of an export: the files the exporter writes for an archive, with
// their names and sizes, written from one buffer that stays in the processor's
// cache, one open + write + close each. Prints the seconds the writing took:
// wall clock, then processor time (user and system).
//
// With --atomic, each file is put in place the way the exporter does it
// (OutputDirectory::write: an unnamed file, written, then linked under its
// name), which shows what that guarantee costs over the plain writes; with
// --atomic THREADS, that many threads share the files, as the exporter's
// workers do.
//
// The files' own bytes would make no better floor: writing thousands of
// buffers rendered beforehand also measures reading them back from memory,
// which costs about as much as the writes on some machines, while an exporter
// writes each picture while it is still in the cache.

#include "app/extract/output/atomic_file.h"
#include "archive/archive_reader.h"
#include "archive/bmp_encoder.h"
#include "archive/file_stream.h"
#include "archive/rendered_picture.h"
#include "archive/save_name.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct FileToWrite {
    std::string path;
    std::size_t size;
};

struct Files {
    std::vector<FileToWrite> files;
    std::vector<std::uint8_t> largest;  // the largest file's bytes, enough for any file
};

Files renderAll(const std::string& archivePath, const std::string& directory) {
    const vork::FileStream archive = vork::FileStream::openRead(archivePath);
    const std::string name =
        (std::filesystem::path(directory) / std::filesystem::path(archivePath).filename()).string();
    Files files;
    const std::int32_t count = vork::countMarkedRun(archive);
    for (std::int32_t n = 0; n < count; ++n) {
        const auto rendered =
            vork::renderPicture(archive, static_cast<std::uint32_t>(n), std::nullopt);
        std::vector<std::uint8_t> bmp = vork::encodeBmp(rendered.picture, rendered.palette);
        files.files.push_back({vork::saveNameFor(name, n), bmp.size()});
        if (bmp.size() > files.largest.size()) files.largest = std::move(bmp);
    }
    return files;
}

double processorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void writeOnce(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::close(fd) != 0) {
        throw std::runtime_error("Cannot write \"" + path + "\"");
    }
}

// All the files lie in one directory, kept open as the exporter keeps it.
// Thread t of threads writes files t, t + threads, ...
void writeAtomically(const Files& files, const std::string& directoryPath,
                     std::span<const std::uint8_t> buffer, unsigned threads) {
    const vork::OutputDirectory directory(directoryPath);
    const auto writeShare = [&](unsigned first) {
        for (std::size_t i = first; i < files.files.size(); i += threads) {
            const auto& [path, size] = files.files[i];
            const std::string name = std::filesystem::path(path).filename().string();
            directory.write(name, buffer.first(size), [] { return false; });
        }
    };
    std::vector<std::jthread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(writeShare, t);
    writeShare(0);
}

}  // namespace

int main(int argc, char** argv) {
    const bool atomic = argc >= 4 && std::string(argv[1]) == "--atomic";
    const unsigned threads = atomic && argc == 5 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
    if ((argc != 3 && !(atomic && argc <= 5)) || threads == 0) {
        std::cerr << "usage: io_floor [--atomic [THREADS]] ARCHIVE DIR\n";
        return 2;
    }
    try {
        const Files files = renderAll(argv[argc - 2], argv[argc - 1]);
        const std::span<const std::uint8_t> buffer(files.largest);
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = processorSeconds();
        if (atomic) {
            writeAtomically(files, argv[argc - 1], buffer, threads);
        } else {
            for (const auto& [path, size] : files.files) writeOnce(path, buffer.first(size));
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%.4f %.4f\n", took.count(), processorSeconds() - processorStart);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
