/*
 * Stops a command whose output is the very archive it reads, comparing the files themselves and
 * not their path texts.
 */
#include "output_file_check.h"

#include "file_identity.h"

#include <stdexcept>

namespace vork {

void checkOutputIsNotArchive(const std::string& output, const std::string& archive) {
    if (isSameFile(output, archive)) {
        throw std::runtime_error("\"" + output + "\" is the archive \"" + archive +
                                 "\" itself; choose another output file; nothing written");
    }
}

}  // namespace vork
