/*
 * Puts the outcome of a pack run into words. For a run that succeeded, runPack picks between the
 * JSON report and the summary line, with the list of changes added in a dry run. For one that
 * failed, refusalText and shortArchiveText build the message that is then thrown as an exception.
 * The functions keep no state and work only from the results passed in, so the wording can change
 * without touching the packing.
 */
#include "app/extract/pack/pack_report.h"

#include "app/extract/cli/json_text.h"
#include "app/extract/cli/program_message.h"
#include "archive/save_name.h"
#include "archive/shown_text.h"

#include <array>
#include <cstdio>
#include <ostream>

namespace vork {
namespace {

// The order in which packSummary lists the outcomes. Refused is left out because a refused picture
// ends the run before any summary. An outcome missing here would go uncounted in the summary line.
constexpr std::array<PackOutcome, 4> kOutcomes = {PackOutcome::Unchanged,
                                                  PackOutcome::RewrittenInPlace,
                                                  PackOutcome::Appended, PackOutcome::Added};

// Wording for people; outcomeKey holds the JSON spelling. Neither switch has a default, so a
// compiler can warn when a new outcome is not handled, and the empty string after the switch
// serves only values outside the enum.
const char* outcomeText(PackOutcome outcome) {
    switch (outcome) {
        case PackOutcome::Unchanged:
            return "unchanged";
        case PackOutcome::RewrittenInPlace:
            return "rewritten in place";
        case PackOutcome::Appended:
            return "appended";
        case PackOutcome::Added:
            return "added";
        case PackOutcome::Refused:
            return "refused";
    }
    return "";
}

// These strings are part of the JSON output, so changing one breaks scripts that compare them.
const char* outcomeKey(PackOutcome outcome) {
    switch (outcome) {
        case PackOutcome::Unchanged:
            return "unchanged";
        case PackOutcome::RewrittenInPlace:
            return "rewritten_in_place";
        case PackOutcome::Appended:
            return "appended";
        case PackOutcome::Added:
            return "added";
        case PackOutcome::Refused:
            return "refused";
    }
    return "";
}

// Only 1 takes the singular: "1 tile", but "0 tiles" and "2 tiles".
std::string counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Prints the position just as the refusal holds it, with no shift between counting from 0 and from
// 1.
std::string pixelText(const Refusal& refusal) {
    return "column " + std::to_string(refusal.column) + ", row " + std::to_string(refusal.row);
}

// The records a base holds, and what a picture may give it.
std::string numberPastBaseText(const Refusal& refusal, const std::string& basePath) {
    // Zero records needs its own wording, because records - 1 would wrap round to a huge number.
    // With 5 records and picture 9 the text says the base has records 0 to 4 and that a picture
    // replaces one of them or adds picture 5.
    const std::uint64_t records = refusal.count;
    const std::string held = records == 0 ? std::string(" has no records")
                                          : " has records 0 to " + std::to_string(records - 1);
    return " gives picture " + std::to_string(refusal.number) + ", but " +
           quotedFileName(basePath) + held + "; a picture " +
           (records == 0 ? "" : "replaces one of them or ") + "adds picture " +
           std::to_string(records);
}

// What follows the picture's name.
std::string refusalPhrase(const Refusal& refusal, const std::string& basePath) {
    // The phrases start with a space because refusalText puts the quoted file name in front. What
    // refusal.count means depends on the reason: the base's records for NumberPastBase, the size
    // of the picture's palette for IndexPastPalette, the number the file gives for NumberMissing.
    switch (refusal.reason) {
        case RefusalReason::NumberPastBase:
            return numberPastBaseText(refusal, basePath);
        case RefusalReason::NumberMissing:
            return "";  // the picture's name goes inside the sentence
        case RefusalReason::FileTooLarge:
            return " is larger than any picture of 512 x 512 pixels needs";
        // These two reasons bring their own wording in refusal.phrase.
        case RefusalReason::Unreadable:
        case RefusalReason::Shape:
            return " " + refusal.phrase;
        case RefusalReason::Truecolour:
            return " is a truecolour picture; save it in indexed mode with the archive's palette, "
                   "or give --remap to map its colours to the palette";
        case RefusalReason::NoPaletteToGive:
            return " is a truecolour picture and has no palette to give the archive; give "
                   "--palette";
        case RefusalReason::IndexPastPalette:
            return " uses index " + std::to_string(refusal.index) + " at " + pixelText(refusal) +
                   ", past its palette of " + std::to_string(refusal.count) + " colours";
        // Here shown is the picture's colour at the index and expected is the archive's. The
        // advice to use --remap is added only when the archive has all the picture's colours at
        // other indexes, as then every one of them can be mapped.
        case RefusalReason::IndexColor:
            return " shows index " + std::to_string(refusal.index) + " as " +
                   rrggbbText(refusal.shown) + " (first at " + pixelText(refusal) +
                   "), but the archive's palette has " + rrggbbText(refusal.expected) + " there" +
                   (refusal.inAnotherOrder
                        ? "; its colours are all in the archive's palette in another order, and "
                          "--remap maps each to the archive's index"
                        : "");
        case RefusalReason::ColorMissing:
            return " shows " + rrggbbText(refusal.shown) + " at " + pixelText(refusal) +
                   ", a colour the archive's palette lacks";
    }
    return "";
}

}  // namespace

std::string packSummary(const PackResult& result, const std::string& output, bool dryRun,
                        double seconds) {
    std::string text = counted(result.numbers.size(), "picture", "pictures") +
                       (dryRun ? " would be packed into " : " packed into ") +
                       quotedFileName(output) + ":";
    // A space follows the colon before the first outcome printed; from then on a comma parts them.
    // Outcomes with no pictures are skipped before the separator changes, so no stray comma
    // appears.
    const char* separator = " ";
    for (const PackOutcome outcome : kOutcomes) {
        std::uint64_t count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const PackedNumber& number : result.numbers) count += number.outcome == outcome;
        if (count == 0) continue;
        text += separator + std::to_string(count) + " " + outcomeText(outcome);
        separator = ", ";
    }
    // Moved records and rewritten tiles are mentioned only when there are some, while tiles added
    // and the size in bytes are always given.
    if (result.movedRecords > 0) {
        text += ", " + counted(result.movedRecords, "record", "records") + " of the base moved";
    }
    if (result.tilesRewritten > 0) {
        text += ", " + counted(result.tilesRewritten, "tile", "tiles") + " rewritten";
    }
    text += ", " + counted(result.tilesAdded, "tile", "tiles") + " added, " +
            std::to_string(result.bytes) + " bytes";
    // A dry run leaves here, so seconds is not used for it.
    if (dryRun) return text + "; nothing written";
    char time[32];
    std::snprintf(time, sizeof time, ", %.2f s", seconds);
    return text + time;
}

void printPackChanges(std::ostream& out, const PackResult& result) {
    for (const PackedNumber& number : result.numbers) {
        if (number.outcome == PackOutcome::Unchanged) continue;
        out << "picture " << formatPictureNumber(number.number) << " ("
            << quotedFileName(number.name) << "): " << outcomeText(number.outcome) << ", "
            << counted(number.tiles, "tile", "tiles") << '\n';
    }
}

// The JSON is put together by hand. Paths go through jsonString because they may hold quotes or
// backslashes; the numbers and the fixed keys need no escaping.
void printPackJson(std::ostream& out, const PackResult& result, const std::string& output,
                   bool written) {
    out << "{\"output\": " << jsonString(output)
        << ", \"written\": " << (written ? "true" : "false") << ", \"bytes\": " << result.bytes
        << ", \"tiles_added\": " << result.tilesAdded
        << ", \"tiles_rewritten\": " << result.tilesRewritten
        << ", \"moved_records\": " << result.movedRecords << ", \"pictures\": [";
    for (std::size_t i = 0; i < result.numbers.size(); ++i) {
        const PackedNumber& number = result.numbers[i];
        // The comma goes before every entry but the first, which avoids a trailing comma that JSON
        // does not allow.
        out << (i == 0 ? "\n  " : ",\n  ") << "{\"number\": " << number.number
            << ", \"file\": " << jsonString(number.name) << ", \"result\": \""
            << outcomeKey(number.outcome) << "\", \"tiles\": " << number.tiles << "}";
    }
    // An empty list closes on the same line as "[]}"; otherwise the bracket gets a line of its own
    // after the last entry.
    out << (result.numbers.empty() ? "]}\n" : "\n]}\n");
}

// The picture must carry a refusal, as it is dereferenced unchecked. A missing number is worded
// apart because the sentence starts with the gap, not with the file: for pictures 0 and 2, number
// is 1 and count is 2, giving "picture 1 is missing", with the file that gives 2 in brackets.
std::string refusalText(const PackedNumber& picture, const std::string& basePath) {
    const Refusal& refusal = *picture.refusal;
    if (refusal.reason == RefusalReason::NumberMissing) {
        return "picture " + std::to_string(refusal.number) + " is missing (" +
               quotedFileName(picture.name) + " gives " + std::to_string(refusal.count) +
               "); a new archive numbers its pictures from 0 without a gap";
    }
    return quotedFileName(picture.name) + refusalPhrase(refusal, basePath);
}

std::string shortArchiveText(const ShortArchive& error, const std::string& path) {
    // This wording stays when the error has no tile count, which means the file ended before byte
    // 12. With a count, the offsets are worked out from it, so the message shows how long a file
    // with that many tiles would have to be.
    std::string missing = "before the tile count at bytes 8 to 11";
    if (const auto tiles = error.tileCount) {
        missing = "before the end of its palette at byte " +
                  std::to_string(imageTableOffset(*tiles)) + " (" + std::to_string(*tiles) +
                  " tiles from byte 44 to " + std::to_string(paletteOffset(*tiles)) +
                  ", then 1024 bytes of palette)";
    }
    return quotedFileName(path) + " is too short for an archive: it ends at byte " +
           std::to_string(error.size) + ", " + missing;
}

// A run of 0 is worded apart, since countedRun - 1 would wrap; a run of 5 reads "(0 to 4)". The
// text has already been through programWarning, so the caller adds just the line end.
std::string hiddenLandingText(const PackedNumber& picture, std::uint64_t countedRun,
                              const std::string& output) {
    const std::string run =
        countedRun == 0 ? ", which counts none" : " (0 to " + std::to_string(countedRun - 1) + ")";
    return programWarning("picture " + formatPictureNumber(picture.number) + " (" +
                          quotedFileName(picture.name) + ") lies behind the counted pictures of " +
                          quotedFileName(output) + run +
                          ": only the viewer's hidden mode and export --hidden show it");
}

}  // namespace vork
