#pragma once
// Where a command writes its one file: the path given, put in place only once
// complete, or standard output for "-", as the usual tools take it.

#include "app/extract/output/atomic_file.h"
#include "archive/descriptor.h"
#include "archive/file_stream.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vork {

// Whether path stands for standard output.
bool namesStandardOutput(const std::string& path);

// A file a command reads, and what it is to the command ("the archive").
struct CommandInput {
    std::string role;
    std::string path;
};

// Refuses (std::runtime_error naming both) an output that is one of inputs by
// whatever path: a hard link, a symbolic link, another spelling. A command
// never writes over a file it reads.
void refuseOutputAmongInputs(const std::string& output, const std::vector<CommandInput>& inputs);

// Before any work on archive: refuses (std::runtime_error naming both) an
// output that is the archive itself, by whatever path (a hard link, a
// symbolic link, another spelling), refuses an output no file may replace
// (refuseUnreplaceableOutput), and removes the abandoned temporary copies
// of output that a killed run left before startedAt. Nothing to do for
// standard output.
void prepareOutputFile(const std::string& output, const std::string& archive,
                       std::chrono::system_clock::time_point startedAt);

// The frame of a command that writes its one file out of an archive: prepares
// output (as above), opens the archive and runs write on it. Any failure is
// told on err after the program's name and gives status 1; otherwise write's
// own status is returned.
int runWritingOneFile(const std::string& output, const std::string& archive, std::ostream& err,
                      const std::function<int(const FileStream& archive)>& write);

// Writes bytes as path (atomically) or to standard output. Throws StreamError
// naming the file, or std::runtime_error naming standard output, when they
// cannot be written.
void writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes);

// The same piece by piece, for a file too large to hold in memory. A file
// gets its name only on commit(); standard output takes each piece as it
// comes, so a failure part-way leaves there what went out before it.
class OutputFile {
public:
    // Throws StreamError naming path when the file cannot be created.
    explicit OutputFile(const std::string& path);

    // Throw StreamError naming the file, or std::runtime_error naming
    // standard output, on failure.
    void write(std::span<const std::uint8_t> bytes);
    void commit();

private:
    std::optional<PendingFile> file_;  // none for standard output
};

// The same for a file written at any offset, as an archive whose header is
// completed last. For standard output the bytes wait in an unnamed file in
// the temporary directory (TMPDIR, else /tmp) and go out whole on commit():
// a failure or a stop before it sends nothing.
class SeekableOutputFile {
public:
    // Throws StreamError naming path, or the temporary directory for
    // standard output, when the file cannot be created.
    explicit SeekableOutputFile(const std::string& path);

    // Throw StreamError naming the file, or std::runtime_error naming
    // standard output, on failure; as PendingFile's otherwise.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    void resize(std::uint64_t size);
    void commit(bool replaceExisting = true);

private:
    [[noreturn]] void failWaiting(int error) const;

    std::optional<PendingFile> file_;  // none for standard output
    std::string waitingIn_;            // the temporary directory, for standard output
    Descriptor waiting_;               // standard output's bytes until commit()
};

}  // namespace vork
