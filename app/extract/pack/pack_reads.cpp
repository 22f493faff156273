/*
 * Pairs each input path with the role a message gives it, so that checkOutput can refuse an output
 * that is one of them.
 */
#include "app/extract/pack/pack_reads.h"

#include "archive/file_name.h"

namespace vork {

std::vector<CommandInput> filesPackReads(const PackOptions& options) {
    std::vector<CommandInput> files;
    if (!options.base.empty()) files.push_back({"the base archive", options.base});
    if (!options.palette.empty()) {
        // Decided by the extension alone, as in readPaletteFile, so the message matches how the
        // file is read.
        const bool archive = lowerCaseExtension(options.palette) == ".chr";
        files.push_back({archive ? "the palette archive" : "the palette file", options.palette});
    }
    for (const PackInput& picture : options.pictures)
        files.push_back({"the picture", picture.name});
    return files;
}

}  // namespace vork
