/*
 * Writes a result whole through writeOutputFile or piece by piece through OutputFile, where an
 * empty file_ marks standard output, whose pieces go out at once and leave commit() nothing to do.
 */
#include "output_file.h"

#include "descriptor.h"
#include "file_stream.h"

#include <cstring>

#include <unistd.h>

namespace vork {
namespace {

void writeStandardOutput(std::span<const std::uint8_t> bytes) {
    if (const int error = writeAll(STDOUT_FILENO, bytes)) {
        throw StreamError(std::string("Cannot write standard output: ") + std::strerror(error));
    }
}

}  // namespace

bool namesStandardOutput(const std::string& path) { return path == "-"; }

void writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (namesStandardOutput(path)) {
        writeStandardOutput(bytes);
    } else {
        // Never abandoned, so the result is always true and is ignored.
        writeFileAtomically(path, bytes, [] { return false; });
    }
}

OutputFile::OutputFile(const std::string& path) {
    // An uncreatable file fails here, before any bytes are written.
    if (!namesStandardOutput(path)) file_.emplace(path);
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    if (file_) {
        file_->write(bytes);
    } else {
        writeStandardOutput(bytes);
    }
}

void OutputFile::commit() {
    if (file_) file_->commit();
}

}  // namespace vork
