#pragma once
// A command never writes over the archive it reads.

#include <string>

namespace vork {

// Throws std::runtime_error naming both when output is the archive itself:
// the same device and inode, by whatever path (a hard link, a symbolic
// link, another spelling). An output that does not exist yet passes.
void checkOutputIsNotArchive(const std::string& output, const std::string& archive);

}  // namespace vork
