/*
 * Compares files by the device and inode that stat reports, so different spellings of a path count
 * as the same file.
 */
#include "archive/file_identity.h"

#include <sys/stat.h>

namespace vork {

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

bool isSameFile(const std::string& first, const std::string& second) {
    const auto identity = fileIdentity(first);
    // Two failed lookups would compare equal as empty optionals, so the first must have succeeded.
    return identity && identity == fileIdentity(second);
}

}  // namespace vork
