#pragma once
// Writing a picture so that its name only ever holds a complete file. The
// bytes go to a file without a name (O_TMPFILE) in the target directory,
// which is linked under the final name once they are all written; where a
// file of that name exists, or the file system has no unnamed files, a fresh
// hidden temporary name in the same directory is renamed over it instead. A
// file already there is replaced only by a complete one.

#include "archive/descriptor.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vork {

// A directory that complete files are put in, kept open, so that the files
// written into it one after another cost no walk along its path each. Names
// given to it are file names inside it; errors name the file by the
// directory's path and its name.
class OutputDirectory {
public:
    // path "" is the current directory. A directory that cannot be opened is
    // reported by the first write, as the file that could not be created.
    explicit OutputDirectory(std::string path);

    // The directory path's file is in, and the file's name in it.
    static std::pair<OutputDirectory, std::string> holding(const std::string& path);

    // As writeFileAtomically for the file called name in the directory.
    bool write(const std::string& name, std::span<const std::uint8_t> bytes,
               const std::function<bool()>& abandon) const;

    // As writeFileThroughTemporaryName for the file called name.
    bool writeThroughTemporaryName(const std::string& name, std::span<const std::uint8_t> bytes,
                                   const std::function<bool()>& abandon) const;

    // A fresh hidden temporary file for name, created exclusively, readable
    // and writable, and held under an exclusive lock while the descriptor is
    // open; its name goes to temporary. Throws StreamError naming the file.
    Descriptor createTemporary(const std::string& name, std::string& temporary) const;

    // A file in the directory without a name, readable and writable, gone
    // once closed: for bytes that are never put in place. Throws StreamError
    // naming the directory.
    Descriptor createUnnamed() const;

    // Renames temporary to name unless name is one that no file may replace
    // (refuseUnreplaceableOutput), looked at right before; on failure removes
    // temporary and throws StreamError naming the file.
    void renameIntoPlace(const std::string& temporary, const std::string& name) const;
    // The same where no file is called name yet; one there is left alone.
    void renameIntoFreeName(const std::string& temporary, const std::string& name) const;

    void remove(const std::string& temporary) const;

    std::string pathOf(const std::string& name) const;

private:
    void linkIntoPlace(int file, const std::string& name) const;

    std::string path_;
    Descriptor fd_;
    int openError_ = 0;
};

// Throws StreamError naming path when path is a device, a FIFO, a socket or
// a directory, or a symbolic link to one: a file written there would take
// its place (or, renamed over the link, hide where it leads), so no output
// ever replaces one. No file, a regular file, a link to one and a link that
// leads nowhere may be replaced.
void refuseUnreplaceableOutput(const std::string& path);

// Writes bytes as path. Returns false without touching path when abandon()
// answers true before the file is put in place. The temporary file never
// outlives the call: put in place, or removed on failure and when abandoned.
// Throws StreamError naming path when the file cannot be created or written.
bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         const std::function<bool()>& abandon);

// Removes the hidden temporary files (".NAME.PID.N.part") in directory that
// are certainly abandoned (removeAbandonedFiles): made for a final name NAME
// that isOurs accepts, last changed before startedAt, and not locked: every
// writer here holds its temporary file under an exclusive lock while it
// writes. Anything else stays, as do files that cannot be removed.
void removeAbandonedTemporaries(const std::string& directory,
                                const std::function<bool(std::string_view)>& isOurs,
                                std::chrono::system_clock::time_point startedAt);

// The same for the temporary files of the one file path.
void removeAbandonedTemporariesOf(const std::string& path,
                                  std::chrono::system_clock::time_point startedAt);

// The same through a temporary name only, as on file systems without unnamed
// files.
bool writeFileThroughTemporaryName(const std::string& path, std::span<const std::uint8_t> bytes,
                                   const std::function<bool()>& abandon);

// A file too large to hold in memory, written piece by piece under a fresh
// hidden temporary name beside path and renamed to path by commit(). Unless
// committed, the temporary file is removed when the object goes.
class PendingFile {
public:
    // Throws StreamError naming path when the file cannot be created.
    explicit PendingFile(const std::string& path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Throw StreamError naming path when the bytes cannot be written or the
    // file cannot be put in place.
    void write(std::span<const std::uint8_t> bytes);
    // Writes bytes at offset; what lies between the end of the file and
    // offset is left a hole.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Cuts or extends the file to size, extending it by a hole.
    void resize(std::uint64_t size);
    // Unless replaceExisting, a file that took path since is left alone and
    // the commit fails.
    void commit(bool replaceExisting = true);

private:
    explicit PendingFile(std::pair<OutputDirectory, std::string> place);

    OutputDirectory directory_;
    std::string name_;
    std::string temporary_;
    Descriptor file_;
};

}  // namespace vork
