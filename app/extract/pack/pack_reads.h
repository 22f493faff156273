#pragma once
// The files pack reads, each of which the new archive must not replace.

#include "app/extract/output/output_file.h"
#include "app/extract/pack/pack_command.h"

#include <vector>

namespace vork {

// The base, the --palette file or archive and every picture, as messages
// name them.
std::vector<CommandInput> filesPackReads(const PackOptions& options);

}  // namespace vork
