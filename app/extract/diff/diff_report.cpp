/*
 * Compares two archives and prints the result as text lines or as one JSON object. runDiff opens
 * both files, has compareArchives gather all the differences, hands them to one of the two
 * printers and turns the outcome into the exit status. Both printers read the same
 * ArchiveComparison and give cut archives, counts, palette entries and pictures, but JSON uses
 * fixed keys where the text uses phrases and file names. An exception on the way becomes a message
 * on err and the trouble status.
 */
#include "app/extract/diff/diff_report.h"

#include "app/extract/cli/json_text.h"
#include "app/extract/cli/program_message.h"
#include "archive/file_stream.h"
#include "archive/save_name.h"
#include "archive/shown_text.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <ostream>

namespace vork {
namespace {

// For JSON.
const char* changeKey(PictureChange change) {
    switch (change) {
        case PictureChange::OnlyInFirst:
            return "only_in_first";
        case PictureChange::OnlyInSecond:
            return "only_in_second";
        case PictureChange::Size:
            return "size";
        case PictureChange::Pixels:
            return "pixels";
        case PictureChange::Colors:
            return "colors";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

std::string changeText(PictureChange change, const DiffOptions& options) {
    switch (change) {
        case PictureChange::OnlyInFirst:
            // The text names the file itself, while the JSON key says only first or second.
            return "only in " + quotedFileName(options.first);
        case PictureChange::OnlyInSecond:
            return "only in " + quotedFileName(options.second);
        case PictureChange::Size:
            return "size differs";
        case PictureChange::Pixels:
            return "pixels differ";
        case PictureChange::Colors:
            return "colours differ";
    }
    return "";
}

const char* partText(ArchivePart part) {
    switch (part) {
        case ArchivePart::Header:
            return "header";
        case ArchivePart::Tiles:
            return "tile table";
        case ArchivePart::Palette:
            return "palette";
    }
    return "";
}

// For JSON.
const char* partKey(ArchivePart part) {
    // Only the tile table needs a key of its own, because its text has a space; "header" and
    // "palette" serve both forms.
    return part == ArchivePart::Tiles ? "tile_table" : partText(part);
}

void printCutText(std::ostream& out, const std::optional<ArchiveCut>& cut,
                  const std::string& archive) {
    if (!cut) return;
    // partEnd is one past the part's last byte, hence the - 1: a part from 0 with partEnd 16 is
    // shown as "bytes 0 to 15".
    out << quotedFileName(archive) << " is cut short at byte " << cut->end
        << ", before the end of its " << partText(cut->part) << " (bytes " << cut->partStart
        << " to " << cut->partEnd - 1 << ")\n";
}

// Each archive cut short, as "first" or "second".
void printCutJson(std::ostream& out, const ArchiveComparison& comparison) {
    out << "\"cut_short\": [";
    // Stays empty until an entry has been written, so when only the second archive is cut its
    // entry gets no leading comma.
    const char* separator = "";
    // The fixed order pairs each cut with its JSON name; an archive that is whole is skipped, and
    // with none cut the list is "[]".
    for (const auto& [archive, cut] :
         {std::pair{"first", comparison.firstCut}, std::pair{"second", comparison.secondCut}}) {
        if (!cut) continue;
        out << separator << "{\"archive\": \"" << archive << "\", \"ends_at\": " << cut->end
            << ", \"part\": \"" << partKey(cut->part) << "\", \"part_bytes\": [" << cut->partStart
            << ", " << cut->partEnd - 1 << "]}";
        separator = ", ";
    }
    out << "]";
}

}  // namespace

void printDiffText(std::ostream& out, const ArchiveComparison& comparison,
                   const DiffOptions& options) {
    // The cuts come first, as they may explain differences listed below. When there is nothing to
    // tell, no line is printed at all and the exit status alone says so.
    printCutText(out, comparison.firstCut, options.first);
    printCutText(out, comparison.secondCut, options.second);
    if (comparison.firstCount != comparison.secondCount) {
        out << "picture count: " << comparison.firstCount << " in " << quotedFileName(options.first)
            << ", " << comparison.secondCount << " in " << quotedFileName(options.second) << '\n';
    }
    for (const PaletteDifference& entry : comparison.palette) {
        out << "palette entry " << entry.index << ": " << rrggbbText(entry.first) << " in "
            << quotedFileName(options.first) << ", " << rrggbbText(entry.second) << " in "
            << quotedFileName(options.second) << '\n';
    }
    for (const PictureDifference& picture : comparison.pictures) {
        out << "picture " << formatPictureNumber(picture.number) << ": "
            << changeText(picture.change, options) << '\n';
    }
}

void printDiffJson(std::ostream& out, const ArchiveComparison& comparison,
                   const DiffOptions& options) {
    // Unlike the text, the object has every member even when nothing differs, so a reader finds
    // the counts and empty lists. The fixed parts are written by hand, and the file names go
    // through jsonString, which has to supply their quotes.
    out << "{\"first\": " << jsonString(options.first)
        << ", \"second\": " << jsonString(options.second)
        << ", \"same\": " << (comparison.same() ? "true" : "false")
        << ", \"picture_count\": {\"first\": " << comparison.firstCount
        << ", \"second\": " << comparison.secondCount << "}, ";
    // Writes its member without commas around it; the ones before and after are written here.
    printCutJson(out, comparison);
    out << ", \"palette\": [";
    for (std::size_t i = 0; i < comparison.palette.size(); ++i) {
        const PaletteDifference& entry = comparison.palette[i];
        out << (i == 0 ? "" : ", ") << "{\"index\": " << entry.index << ", \"first\": \""
            << rrggbbText(entry.first) << "\", \"second\": \"" << rrggbbText(entry.second) << "\"}";
    }
    out << "], \"pictures\": [";
    for (std::size_t i = 0; i < comparison.pictures.size(); ++i) {
        const PictureDifference& picture = comparison.pictures[i];
        // Each picture starts a line of its own, with the comma at the end of the line before. The
        // number is written plain, not through formatPictureNumber as in the text.
        out << (i == 0 ? "\n  " : ",\n  ") << "{\"number\": " << picture.number
            << ", \"change\": \"" << changeKey(picture.change) << "\"}";
    }
    // The bracket moves to a new line only after at least one picture; without any, the list
    // closes at once as "[]".
    out << (comparison.pictures.empty() ? "]}\n" : "\n]}\n");
}

int runDiff(const DiffOptions& options, std::ostream& out, std::ostream& err) {
    try {
        const FileStream first = FileStream::openRead(options.first);
        const FileStream second = FileStream::openRead(options.second);
        // The comparison is complete before anything is printed, so an archive that cannot be
        // opened or compared leaves out empty.
        const ArchiveComparison comparison = compareArchives(first, second, options.hidden);
        if (options.json) {
            printDiffJson(out, comparison, options);
        } else {
            printDiffText(out, comparison, options);
        }
        // same() decides both this status and the "same" member of the JSON, so the two agree.
        return comparison.same() ? kArchivesSame : kArchivesDiffer;
    } catch (const std::exception& error) {
        // Trouble has a status of its own, 2, so a script does not mistake a failed comparison for
        // archives that differ.
        err << programMessage(error.what()) << '\n';
        return kDiffTrouble;
    }
}

}  // namespace vork
