#pragma once
// What pack did, or with --dry-run would do, to each number it was given:
// as a summary line, as one line per change, or as JSON.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace vork {

enum class PackOutcome {
    Unchanged,         // the file shows what the base shows: record and tiles kept
    RewrittenInPlace,  // the record's own tiles took the edited pixels
    Appended,          // a record of the base now shows new tiles after the others
    Added,             // a number the base lacks, or a new archive's picture
};

struct PackedNumber {
    std::uint32_t number = 0;
    std::string path;
    PackOutcome outcome = PackOutcome::Added;
    std::uint64_t tiles = 0;  // appended, or rewritten in place (those whose pixels change)
};

struct PackResult {
    std::vector<PackedNumber> numbers;  // in number order
    std::uint64_t movedRecords = 0;     // base records given tiles of their own
    std::uint64_t tilesAdded = 0;
    std::uint64_t tilesRewritten = 0;
    std::uint64_t bytes = 0;  // the archive's size
};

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

}  // namespace vork
