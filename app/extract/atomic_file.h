#pragma once
// Writing a picture so that its name only ever holds a complete file: the
// bytes go to a fresh temporary name in the same directory, which is renamed
// over the final name once they are all written. A file already there is
// replaced only by a complete one.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace vork {

// Writes bytes as path. Returns false without touching path when abandon()
// answers true before the rename. The temporary file never outlives the call:
// renamed into place, or removed on failure and when abandoned. Throws
// StreamError naming path when the file cannot be created or written.
bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         const std::function<bool()>& abandon);

}  // namespace vork
