/*
 * Sets the file's length first and then writes each piece at its own offset, so the gaps between
 * pieces are never written.
 */
#include "tools/sparse_file.h"

#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace vork {

std::string writeSparseFile(const std::string& path, std::uint64_t size,
                            const SparsePieces& pieces) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The first failure clears written and skips the later writes, yet the descriptor is still
    // closed before the throw.
    bool written = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    for (const auto& [offset, bytes] : pieces) {
        // A short write counts as failure too.
        written = written && ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                                 static_cast<ssize_t>(bytes.size());
    }
    if (fd >= 0) ::close(fd);
    if (!written) throw std::runtime_error("cannot write the sparse file " + path);
    return path;
}

}  // namespace vork
