#pragma once
// Clearing away files that a killed writer left behind. A writer of the
// program holds each such file under an exclusive advisory lock for as long
// as it lives, and the lock goes with its process, whatever process
// namespace or container it runs in. So a file that nobody holds locked and
// that was last changed before the one clearing began is certainly
// abandoned.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace vork {

// Removes the files in directory ("" for the current one) whose names
// isCandidate accepts and that are certainly abandoned: regular files, last
// changed before startedAt and locked by nobody. A name is removed only while
// it still names the file found unlocked, and while that lock is held; the
// file that companionOf (when given) names for it, one that belongs to it,
// goes first. Anything else stays, as do files that cannot be removed.
void removeAbandonedFiles(const std::string& directory,
                          const std::function<bool(std::string_view)>& isCandidate,
                          std::chrono::system_clock::time_point startedAt,
                          const std::function<std::string(std::string_view)>& companionOf = {});

}  // namespace vork
