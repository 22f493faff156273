#pragma once
// Files of any apparent size that cost only the bytes they hold, for tests
// and benchmarks that need archives of gigabytes or terabytes.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vork {

// Offset in the file -> the bytes written there.
using SparsePieces = std::map<std::uint64_t, std::vector<std::uint8_t>>;

// A file of size bytes that holds only the pieces given; everything else is a
// hole, which costs no disk. Returns path; throws std::runtime_error naming
// it when it cannot be written.
std::string writeSparseFile(const std::string& path, std::uint64_t size,
                            const SparsePieces& pieces);

}  // namespace vork
