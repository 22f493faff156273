#pragma once
// Which file a path names, whatever the path: two names are the same file
// when they share device and inode (hard links and symbolic links included).

#include <optional>
#include <string>

#include <sys/types.h>

namespace vork {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file path names, following symbolic links; nothing when
// there is no such file (or it cannot be looked at).
std::optional<FileIdentity> fileIdentity(const std::string& path);

// True when both paths name one existing file.
bool isSameFile(const std::string& first, const std::string& second);

}  // namespace vork
