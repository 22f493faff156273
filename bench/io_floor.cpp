// The I/O floor of an export: the same files the exporter writes for an
// archive, rendered into memory first, then only written, one write each.
// Prints the seconds the writing took: wall clock, then processor time (user
// and system).
//
// With --hot every file is written from one buffer instead, with the same name
// and size: the floor without the cost of reading the rendered files back from
// memory, which on some machines exceeds the cost of the writes.

#include "archive_reader.h"
#include "file_stream.h"
#include "bmp_encoder.h"
#include "rendered_picture.h"
#include "save_name.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Files = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

Files renderAll(const std::string& archivePath, const std::string& directory) {
    const vork::FileStream archive = vork::FileStream::openRead(archivePath);
    const std::string name =
        (std::filesystem::path(directory) / std::filesystem::path(archivePath).filename()).string();
    Files files;
    const std::int32_t count = vork::countMarkedRun(archive);
    for (std::int32_t n = 0; n < count; ++n) {
        const auto rendered =
            vork::renderPicture(archive, static_cast<std::uint32_t>(n), std::nullopt);
        files.emplace_back(vork::saveNameFor(name, n),
                           vork::encodeBmp(rendered.picture, rendered.palette));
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

// The largest file's bytes, enough for any file.
std::vector<std::uint8_t> largestFile(const Files& files) {
    std::vector<std::uint8_t> largest;
    for (const auto& file : files) {
        if (file.second.size() > largest.size()) largest = file.second;
    }
    return largest;
}

void writeFromOneBuffer(const Files& files) {
    const std::vector<std::uint8_t> buffer = largestFile(files);
    for (const auto& [path, bytes] : files) {
        writeOnce(path, std::span(buffer).first(bytes.size()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool hot = argc == 4 && std::string(argv[3]) == "--hot";
    if (argc != 3 && !hot) {
        std::cerr << "usage: io_floor ARCHIVE DIR [--hot]\n";
        return 2;
    }
    try {
        const Files files = renderAll(argv[1], argv[2]);
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = processorSeconds();
        if (hot) {
            writeFromOneBuffer(files);
        } else {
            for (const auto& [path, bytes] : files) writeOnce(path, bytes);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%.4f %.4f\n", took.count(), processorSeconds() - processorStart);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
