#pragma once
// Writing a picture so that its name only ever holds a complete file. The
// bytes go to a file without a name (O_TMPFILE) in the target directory,
// which is linked under the final name once they are all written; where a
// file of that name exists, or the file system has no unnamed files, a fresh
// hidden temporary name in the same directory is renamed over it instead. A
// file already there is replaced only by a complete one.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace vork {

// Writes bytes as path. Returns false without touching path when abandon()
// answers true before the file is put in place. The temporary file never
// outlives the call: put in place, or removed on failure and when abandoned.
// Throws StreamError naming path when the file cannot be created or written.
bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         const std::function<bool()>& abandon);

// Removes the hidden temporary files in directory that processes which no
// longer run left behind (killed between writing and renaming), for final
// names that start with namePrefix. Files it cannot remove stay.
void removeLeftoverTemporaries(const std::string& directory, const std::string& namePrefix);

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
    explicit PendingFile(std::string path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Throw StreamError naming path when the bytes cannot be written or the
    // file cannot be put in place.
    void write(std::span<const std::uint8_t> bytes);
    void commit();

private:
    std::string path_;
    std::string temporary_;
    int fd_ = -1;
};

}  // namespace vork
