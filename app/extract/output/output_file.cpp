/*
 * Sends a command's result to a named file or, when the path is "-", to standard output. Named
 * files go through writeFileAtomically or a PendingFile; in both classes an empty file_ marks
 * standard output for every later call. runWritingOneFile checks the output against the archive
 * before it opens the archive and hands it on. Bytes for standard output that arrive at any offset
 * wait in an unnamed file, which commit() copies out from start to end.
 */
#include "app/extract/output/output_file.h"

#include "app/extract/cli/program_message.h"
#include "archive/descriptor.h"
#include "archive/file_identity.h"
#include "archive/shown_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <ostream>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace vork {
namespace {

void writeStandardOutput(std::span<const std::uint8_t> bytes) {
    if (const int error = writeAll(STDOUT_FILENO, bytes)) {
        throw std::runtime_error(std::string("Cannot write standard output: ") +
                                 std::strerror(error));
    }
}

// Where the bytes for standard output wait, as the usual tools choose it.
std::string temporaryDirectory() {
    // A TMPDIR that is set but empty counts as unset.
    const char* directory = std::getenv("TMPDIR");
    return directory && *directory ? directory : "/tmp";
}

// Standard output takes the waiting bytes in pieces of this size.
constexpr std::size_t kCopySize = 1 << 20;

}  // namespace

// Only the exact text matches: "./-" is written as a file called "-".
bool namesStandardOutput(const std::string& path) { return path == "-"; }

void refuseOutputAmongInputs(const std::string& output, const std::vector<CommandInput>& inputs) {
    const auto outputIdentity = fileIdentity(output);
    // Has to come before the loop: with no identity for the output there is nothing to match, and
    // an input that has none either must not pass for the same file.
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
    refuseUnreplaceableOutput(output);
    // Last, so that a refused output leaves its directory untouched.
    removeAbandonedTemporariesOf(output, startedAt);
}

int runWritingOneFile(const std::string& output, const std::string& archive, std::ostream& err,
                      const std::function<int(const FileStream& archive)>& write) {
    // Read before write can create anything, so that this run's own temporary files are not older
    // than it.
    const auto startedAt = std::chrono::system_clock::now();
    try {
        prepareOutputFile(output, archive, startedAt);
        // The stream lives only until write returns, so write must not keep a reference to it.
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
        // The callback never abandons, so the false result cannot occur and is not looked at.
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

SeekableOutputFile::SeekableOutputFile(const std::string& path) {
    if (!namesStandardOutput(path)) {
        file_.emplace(path);
        return;
    }
    // Kept for failWaiting, since the waiting file has no name to report.
    waitingIn_ = temporaryDirectory();
    waiting_ = OutputDirectory(waitingIn_).createUnnamed();
}

void SeekableOutputFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (file_) return file_->writeAt(offset, bytes);
    if (const int error = writeAllAt(waiting_.get(), offset, bytes)) failWaiting(error);
}

void SeekableOutputFile::resize(std::uint64_t size) {
    if (file_) return file_->resize(size);
    if (::ftruncate(waiting_.get(), static_cast<off_t>(size)) != 0) failWaiting(errno);
}

// For standard output replaceExisting has no effect.
void SeekableOutputFile::commit(bool replaceExisting) {
    if (file_) return file_->commit(replaceExisting);
    struct stat info {};
    if (::fstat(waiting_.get(), &info) != 0) failWaiting(errno);
    std::vector<std::uint8_t> piece(kCopySize);
    // A file of 2,500,000 bytes goes out as two pieces of 1,048,576 and one of 402,848; after a
    // short read the next one starts where it ended.
    for (off_t offset = 0; offset < info.st_size;) {
        const std::size_t wanted =
            std::min(kCopySize, static_cast<std::size_t>(info.st_size - offset));
        const ssize_t got = ::pread(waiting_.get(), piece.data(), wanted, offset);
        if (got < 0 && errno == EINTR) continue;
        // Reading 0 bytes before the size fstat gave means the file got shorter; that sets no
        // errno, so EIO is reported.
        if (got <= 0) failWaiting(got < 0 ? errno : EIO);
        writeStandardOutput({piece.data(), static_cast<std::size_t>(got)});
        offset += got;
    }
}

void SeekableOutputFile::failWaiting(int error) const {
    throw std::runtime_error("Cannot write standard output through a temporary file in " +
                             quotedFileName(waitingIn_) + ": " + std::strerror(error));
}

}  // namespace vork
