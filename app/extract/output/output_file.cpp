#include "output/output_file.h"

#include "cli/program_message.h"
#include "descriptor.h"
#include "file_identity.h"
#include "shown_text.h"

#include <cstring>
#include <exception>
#include <ostream>
#include <stdexcept>

#include <unistd.h>

namespace vork {
namespace {

void writeStandardOutput(std::span<const std::uint8_t> bytes) {
    if (const int error = writeAll(STDOUT_FILENO, bytes)) {
        throw std::runtime_error(std::string("Cannot write standard output: ") +
                                 std::strerror(error));
    }
}

}  // namespace

bool namesStandardOutput(const std::string& path) { return path == "-"; }

void refuseOutputAmongInputs(const std::string& output, const std::vector<CommandInput>& inputs) {
    const auto outputIdentity = fileIdentity(output);
    if (!outputIdentity) return;
    for (const CommandInput& input : inputs) {
        if (fileIdentity(input.path) == outputIdentity) {
            throw std::runtime_error(quotedFileName(output) + " is " + input.role + " " +
                                     quotedFileName(input.path) +
                                     " itself; choose another output file; nothing written");
        }
    }
}

void prepareOutputFile(const std::string& output, const std::string& archive,
                       std::chrono::system_clock::time_point startedAt) {
    if (namesStandardOutput(output)) return;
    refuseOutputAmongInputs(output, {{"the archive", archive}});
    removeAbandonedTemporariesOf(output, startedAt);
}

int runWritingOneFile(const std::string& output, const std::string& archive, std::ostream& err,
                      const std::function<int(const FileStream& archive)>& write) {
    const auto startedAt = std::chrono::system_clock::now();
    try {
        prepareOutputFile(output, archive, startedAt);
        return write(FileStream::openRead(archive));
    } catch (const std::exception& error) {
        err << programMessage(error.what()) << '\n';
        return 1;
    }
}

void writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (namesStandardOutput(path)) {
        writeStandardOutput(bytes);
    } else {
        writeFileAtomically(path, bytes, [] { return false; });
    }
}

OutputFile::OutputFile(const std::string& path) {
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
