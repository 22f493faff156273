#include "pack/pack_report.h"

#include "cli/json_text.h"
#include "save_name.h"
#include "shown_text.h"

#include <array>
#include <cstdio>
#include <ostream>

namespace vork {
namespace {

constexpr std::array<PackOutcome, 4> kOutcomes = {PackOutcome::Unchanged,
                                                  PackOutcome::RewrittenInPlace,
                                                  PackOutcome::Appended, PackOutcome::Added};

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
    }
    return "";
}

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
    }
    return "";
}

std::string counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string packSummary(const PackResult& result, const std::string& output, bool dryRun,
                        double seconds) {
    std::string text = counted(result.numbers.size(), "picture", "pictures") +
                       (dryRun ? " would be packed into " : " packed into ") +
                       quotedFileName(output) + ":";
    const char* separator = " ";
    for (const PackOutcome outcome : kOutcomes) {
        std::uint64_t count = 0;
        for (const PackedNumber& number : result.numbers) count += number.outcome == outcome;
        if (count == 0) continue;
        text += separator + std::to_string(count) + " " + outcomeText(outcome);
        separator = ", ";
    }
    if (result.movedRecords > 0) {
        text += ", " + counted(result.movedRecords, "record", "records") + " of the base moved";
    }
    if (result.tilesRewritten > 0) {
        text += ", " + counted(result.tilesRewritten, "tile", "tiles") + " rewritten";
    }
    text += ", " + counted(result.tilesAdded, "tile", "tiles") + " added, " +
            std::to_string(result.bytes) + " bytes";
    if (dryRun) return text + "; nothing written";
    char time[32];
    std::snprintf(time, sizeof time, ", %.2f s", seconds);
    return text + time;
}

void printPackChanges(std::ostream& out, const PackResult& result) {
    for (const PackedNumber& number : result.numbers) {
        if (number.outcome == PackOutcome::Unchanged) continue;
        out << "picture " << formatPictureNumber(number.number) << " ("
            << quotedFileName(number.path) << "): " << outcomeText(number.outcome) << ", "
            << counted(number.tiles, "tile", "tiles") << '\n';
    }
}

void printPackJson(std::ostream& out, const PackResult& result, const std::string& output,
                   bool written) {
    out << "{\"output\": " << jsonString(output)
        << ", \"written\": " << (written ? "true" : "false") << ", \"bytes\": " << result.bytes
        << ", \"tiles_added\": " << result.tilesAdded
        << ", \"tiles_rewritten\": " << result.tilesRewritten
        << ", \"moved_records\": " << result.movedRecords << ", \"pictures\": [";
    for (std::size_t i = 0; i < result.numbers.size(); ++i) {
        const PackedNumber& number = result.numbers[i];
        out << (i == 0 ? "\n  " : ",\n  ") << "{\"number\": " << number.number
            << ", \"file\": " << jsonString(number.path) << ", \"result\": \""
            << outcomeKey(number.outcome) << "\", \"tiles\": " << number.tiles << "}";
    }
    out << (result.numbers.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace vork
