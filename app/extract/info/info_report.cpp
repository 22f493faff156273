/*
 * Reports what each archive holds, as text or as a stream of JSON values. runInfo() opens the
 * archives one at a time and printReport() writes a header, then one entry per counted picture as
 * soon as it is read, with wordDamage() giving both formats the same wording. Reports go to out,
 * warnings and failures to err; out is flushed before each of those so that the two keep their
 * order on a shared terminal.
 */
#include "app/extract/info/info_report.h"

#include "app/extract/cli/json_text.h"
#include "app/extract/cli/program_message.h"
#include "app/extract/reading/tile_table_fit.h"
#include "archive/archive_reader.h"
#include "archive/counted_noun.h"
#include "archive/file_stream.h"
#include "archive/picture_info.h"
#include "archive/save_name.h"
#include "archive/shown_text.h"

#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vork {
namespace {

// How info names and words a damage item, in JSON and in English.
struct DamageWords {
    const char* key;
    std::string text;
};

// The record supplies the total for tiles past the end: 3 missing tiles of a picture of 10 give "3
// of 10 tiles past the end of the file".
DamageWords wordDamage(const DamageItem& item, const ImageRecord& record) {
    const std::string tiles = std::to_string(item.tiles);
    switch (item.kind) {
        case DamageKind::rangeOverflow:
            return {"range_overflow", "tile range passes tile 4294967295, no tile read"};
        case DamageKind::tilesPastEnd:
            return {"end_of_file", tiles + " of " + countedNoun(record.tileCount, "tile", "tiles") +
                                       " past the end of the file"};
        case DamageKind::tilesOutsideCanvas:
            return {"outside_canvas",
                    countedNoun(item.tiles, "tile", "tiles") + " outside the 512 x 512 canvas"};
        case DamageKind::cutShort:
            return {"cut_short", "read only in part"};
    }
    // Reached only by a kind without a case above, which then gets an empty key and text.
    return {"", ""};
}

void printTextLine(std::ostream& out, const PictureInfo& p) {
    out << formatPictureNumber(p.number) << ": first tile " << p.record.firstTile << ", "
        << countedNoun(p.record.tileCount, "tile", "tiles") << ", " << p.width << " x " << p.height;
    for (std::size_t i = 0; i < p.damage.size(); ++i) {
        // The first item opens the list and later ones follow after a semicolon; an undamaged
        // picture adds nothing to its line.
        out << (i == 0 ? ", damaged: " : "; ") << wordDamage(p.damage[i], p.record).text;
    }
    out << '\n';
}

void printJsonObject(std::ostream& out, const PictureInfo& p) {
    out << "{\"number\": " << p.number << ", \"first_tile\": " << p.record.firstTile
        << ", \"tile_count\": " << p.record.tileCount << ", \"width\": " << p.width
        << ", \"height\": " << p.height << ", \"damaged\": " << (p.damaged() ? "true" : "false")
        << ", \"damage\": [";
    for (std::size_t i = 0; i < p.damage.size(); ++i) {
        const DamageWords words = wordDamage(p.damage[i], p.record);
        // Key and text go out unescaped because wordDamage() builds them from fixed words and
        // numbers. Wording with a quote or backslash would have to pass through jsonString().
        out << (i == 0 ? "" : ", ") << "{\"reason\": \"" << words.key
            << "\", \"tiles\": " << p.damage[i].tiles << ", \"text\": \"" << words.text << "\"}";
    }
    out << "]}";
}

// The archive's name heads its block when there are several.
void printHeader(std::ostream& out, const std::string& path, std::uint32_t tileCount,
                 std::int32_t count, const InfoOptions& options) {
    if (options.json) {
        // Leaves the pictures array and the object open; printReport() closes both after the last
        // picture.
        out << "{\"archive\": " << jsonString(path) << ", \"tiles\": " << tileCount
            << ", \"picture_count\": " << count << ", \"pictures\": [";
        return;
    }
    if (options.archives.size() > 1) out << "archive: " << escapeForTerminal(path) << '\n';
    out << "tiles: " << tileCount << "\npictures: " << count << '\n';
}

// A file that yields no picture is reported all the same, after a warning
// that says why.
void warnIfWithoutPicture(std::ostream& out, std::ostream& err, const std::string& path,
                          const ByteSource& archive, std::int32_t count) {
    std::optional<std::string> problem = tileTableMisfit(archive);
    // A table that does not fit is the reason given even when no picture is counted, so one
    // archive gets at most one warning.
    if (!problem && count == 0) problem = "holds no picture in its counted run";
    if (!problem) return;
    out.flush();
    err << programWarning(quotedFileName(path) + ' ' + *problem) << '\n';
}

void printReport(std::ostream& out, std::ostream& err, const std::string& path,
                 const ByteSource& archive, const InfoOptions& options) {
    const bool json = options.json;
    // A file without a readable tile count is reported with 0 tiles instead of being left out.
    const std::uint32_t tileCount = readTileCount(archive).value_or(0);
    const std::int32_t count = countMarkedRun(archive);
    warnIfWithoutPicture(out, err, path, archive, count);
    printHeader(out, path, tileCount, count, options);
    for (std::int32_t n = 0; n < count; ++n) {
        const PictureInfo info = readPictureInfo(archive, tileCount, static_cast<std::uint32_t>(n));
        if (json) {
            out << (n == 0 ? "\n  " : ",\n  ");
            printJsonObject(out, info);
        } else {
            printTextLine(out, info);
        }
    }
    // Closes what printHeader() opened. Without pictures the array stays on one line as [];
    // otherwise the bracket goes on a line of its own below the last entry.
    if (json) out << (count == 0 ? "]}\n" : "\n]}\n");
}

}  // namespace

int runInfo(const InfoOptions& options, std::ostream& out, std::ostream& err) {
    int status = 0;
    bool first = true;
    for (const std::string& path : options.archives) {
        try {
            const FileStream archive = FileStream::openRead(path);
            // The separator waits until the archive is open, and first is cleared only after a
            // finished report, so an archive that fails to open leaves no stray empty line.
            if (!first && !options.json) out << '\n';
            printReport(out, err, path, archive, options);
            first = false;
        } catch (const std::exception& error) {
            out.flush();
            err << programMessage(error.what()) << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace vork
