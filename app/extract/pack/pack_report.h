#pragma once
// What pack did, or with --dry-run would do, to each number it was given:
// as a summary line, as one line per change, or as JSON; and in its words,
// why it refused a picture or a base.

#include "packing/base_archive.h"
#include "packing/pack_plan.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace vork {

// "3 pictures packed into "new.chr": 1 unchanged, 1 rewritten in place,
// 1 appended, 2 tiles rewritten, 36 tiles added, 100460 bytes, 0.00 s";
// with dryRun "would be packed" and no time.
std::string packSummary(const PackResult& result, const std::string& output, bool dryRun,
                        double seconds);

// One line per number that changes: "picture 0002 ("edit.bmp"): rewritten in
// place, 4 tiles".
void printPackChanges(std::ostream& out, const PackResult& result);

// {"output": ..., "written": ..., "bytes": ..., "tiles_added": ...,
//  "tiles_rewritten": ..., "moved_records": ..., "pictures": [{"number": 2, "file": ..., "result":
//  "unchanged" | "rewritten_in_place" | "appended" | "added", "tiles": 4}]}
void printPackJson(std::ostream& out, const PackResult& result, const std::string& output,
                   bool written);

// Why packing refused picture, naming its file; basePath names the base.
std::string refusalText(const PackedNumber& picture, const std::string& basePath);

// "... is too short for an archive: it ends at byte 600, before ...".
std::string shortArchiveText(const ShortArchive& error, const std::string& path);

// The warning for a picture that lands behind the counted run of output.
std::string hiddenLandingText(const PackedNumber& picture, std::uint64_t countedRun,
                              const std::string& output);

}  // namespace vork
