#pragma once
// What packing does, or would do, to each picture file it is given, and why
// it refuses one: a reason and its values, for a front end to word.

#include "archive/color.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vork {

enum class PackOutcome {
    Unchanged,         // the file shows what the base shows: record and tiles kept
    RewrittenInPlace,  // the record's own tiles took the edited pixels
    Appended,          // a record of the base now shows new tiles after the others
    Added,             // a number the base lacks, or a new archive's picture
    Refused,           // the file cannot be packed: see its Refusal
};

enum class RefusalReason {
    NumberPastBase,    // number; count: the base's records
    NumberMissing,     // number: the one missing; count: the number the file gives
    FileTooLarge,      // larger than kLargestPictureFile
    Unreadable,        // phrase: the picture reader's own words
    Truecolour,        // and colours are not remapped
    NoPaletteToGive,   // a truecolour first picture of a new archive without a palette
    IndexPastPalette,  // index at column, row; count: the picture's palette size
    IndexColor,        // index shows shown at column, row where the archive has expected;
                       // inAnotherOrder when remapping would take the picture
    ColorMissing,      // shown at column, row is none of the archive's colours
    Shape,             // phrase: why no archive gives the picture back
};

struct Refusal {
    RefusalReason reason = RefusalReason::Unreadable;
    std::uint64_t number = 0;
    std::uint64_t count = 0;
    int index = 0;
    int column = 0;
    int row = 0;
    Rgb shown{};
    Rgb expected{};
    bool inAnotherOrder = false;
    std::string phrase;
};

// A refusal for reason, its values to be filled in.
inline Refusal refusalFor(RefusalReason reason) {
    Refusal refusal;
    refusal.reason = reason;
    return refusal;
}

// Thrown where a picture file turns out to be one packing refuses.
class RefusedPicture : public std::runtime_error {
public:
    explicit RefusedPicture(Refusal refusal)
        : std::runtime_error("refused picture"), refusal(std::move(refusal)) {}
    Refusal refusal;
};

// A picture file given, by the number it gives, and what became of it.
struct PackedNumber {
    std::uint32_t number = 0;
    std::string name;
    PackOutcome outcome = PackOutcome::Added;
    std::uint64_t tiles = 0;         // appended, or rewritten in place (those whose pixels change)
    std::optional<Refusal> refusal;  // when refused
    // A picture the new archive holds behind its counted run, which only the
    // hidden mode shows.
    bool behindCountedRun = false;
};

struct PackResult {
    std::vector<PackedNumber> numbers;  // in number order
    std::uint64_t movedRecords = 0;     // base records given tiles of their own
    std::uint64_t tilesAdded = 0;
    std::uint64_t tilesRewritten = 0;
    std::uint64_t bytes = 0;       // the archive's size
    std::uint64_t countedRun = 0;  // the new archive's counted run, over a base

    // The first picture refused, in number order, if any.
    const PackedNumber* firstRefused() const;
};

}  // namespace vork
