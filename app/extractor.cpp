/*
 * Exports the pictures of an archive as files and reports what an archive holds. runExport turns
 * its options into a list of numbers, renders each one from the same open archive and writes those
 * that rendered under names built from a common base. runInfo reads the tile count, measures the
 * counted pictures and then prints them as text or JSON. Both do their work inside a try block, so
 * a StreamError ends the run with one line on errors and status 1; pictures written before it stay
 * on disk.
 */
#include "extractor.h"

#include "archive_reader.h"
#include "file_stream.h"
#include "picture_export.h"
#include "save_name.h"

#include <charconv>
#include <filesystem>
#include <ostream>
#include <vector>

namespace vork {
namespace {

// The largest signed 32-bit value, so an accepted number can also be held in a std::int32_t.
constexpr std::uint32_t kHighestNumber = 2147483647;

// from_chars accepts no leading space or sign here and reports overflow, and comparing end with
// the end of the text rejects trailing characters. So "12" gives 12, while "", "12x" and
// "2147483648" give nothing, the last because of kHighestNumber.
std::optional<std::uint32_t> parseNumber(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value > kHighestNumber) {
        return std::nullopt;
    }
    return value;
}

// The numbers to export: the counted run, every marked record (hidden), or
// exactly the range given.
std::vector<std::uint32_t> selectNumbers(const ByteSource& archive, const ExportOptions& options) {
    std::vector<std::uint32_t> numbers;
    // A given range wins over hidden and is taken as it stands, without asking the archive whether
    // those numbers exist.
    if (options.numbers) {
        // The counter is wider than last, so ++n cannot wrap around to 0 and keep the loop going,
        // whatever last holds.
        for (std::uint64_t n = options.numbers->first; n <= options.numbers->last; ++n) {
            numbers.push_back(static_cast<std::uint32_t>(n));
        }
    } else if (options.hidden) {
        forEachImageRecord(archive, [&](std::uint32_t number, const ImageRecord& record) {
            if (record.holdsPicture() && number <= kHighestNumber) numbers.push_back(number);
            return true;
        });
    } else {
        // A count of zero or less leaves the list empty.
        const std::int32_t count = countImages(archive);
        for (std::int32_t n = 0; n < count; ++n) numbers.push_back(static_cast<std::uint32_t>(n));
    }
    return numbers;
}

// An archive given as a bare file name has an empty parent path, so without an output directory
// the base stays relative to the current directory.
std::string outputBase(const ExportOptions& options) {
    const std::filesystem::path archive(options.archive);
    const std::filesystem::path directory =
        options.outputDirectory.empty() ? archive.parent_path()
                                        : std::filesystem::path(options.outputDirectory);
    return (directory / removeExtension(archive.filename().string())).string();
}

void writePicture(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FileStream file = FileStream::create(path);
    file.write(bytes);
    file.close();
}

}  // namespace

// Without a dash, substr(0, npos) covers the whole text and last copies first, so "7" gives 7 to
// 7. "3-9" splits into "3" and "9"; "3-", "-9" and "9-3" give nothing. Only the first dash splits,
// so a second one lands in the last half, where parseNumber rejects it.
std::optional<NumberRange> parseNumberRange(const std::string& text) {
    const std::size_t dash = text.find('-');
    const auto first = parseNumber(std::string_view(text).substr(0, dash));
    const auto last = dash == std::string::npos
                          ? first
                          : parseNumber(std::string_view(text).substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    return NumberRange{*first, *last};
}

int runExport(const ExportOptions& options, std::ostream& errors) {
    try {
        const FileStream archive = FileStream::openRead(options.archive);
        const std::string base = outputBase(options);
        for (const std::uint32_t number : selectNumbers(archive, options)) {
            ColorTable palette{};  // as in a fresh process: nothing left from earlier pictures
            const RenderedPicture rendered = renderPicture(archive, number, palette, std::nullopt);
            // A number without a picture is only a warning: the run goes on and can still end with
            // status 0.
            if (!rendered.bmp) {
                errors << "warning: picture " << number << " of \"" << options.archive
                       << "\" holds no picture; nothing written\n";
                continue;
            }
            writePicture(GeneratedSaveName(base, number), *rendered.bmp);
        }
    } catch (const StreamError& error) {
        errors << "vork74-extract: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

namespace {

struct PictureInfo {
    std::uint32_t number;
    ImageRecord record;
    int width;
    int height;
};

// Width and height come from assembling the picture, so the tiles of each counted picture are read
// just to measure it.
std::vector<PictureInfo> describePictures(const ByteSource& archive, std::uint32_t tileCount) {
    std::vector<PictureInfo> pictures;
    const std::int32_t count = countImages(archive);
    for (std::int32_t n = 0; n < count; ++n) {
        const auto number = static_cast<std::uint32_t>(n);
        const ImageRecord record = readImageRecord(archive, tileCount, number);
        const Picture picture = assemblePicture(readTileRun(archive, record));
        pictures.push_back({number, record, picture.width(), picture.height()});
    }
    return pictures;
}

void printText(std::ostream& out, std::uint32_t tileCount, const std::vector<PictureInfo>& pictures) {
    out << "tiles: " << tileCount << "\npictures: " << pictures.size() << '\n';
    for (const PictureInfo& p : pictures) {
        out << formatPictureNumber(p.number) << ": first tile " << p.record.firstTile << ", "
            << p.record.tileCount << " tiles, " << p.width << " x " << p.height << '\n';
    }
}

// Every value is a number, so nothing needs escaping. The separator goes before each element but
// the first, which keeps an empty list valid: "pictures": [].
void printJson(std::ostream& out, std::uint32_t tileCount, const std::vector<PictureInfo>& pictures) {
    out << "{\"tiles\": " << tileCount << ", \"pictures\": [";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PictureInfo& p = pictures[i];
        out << (i ? ", " : "") << "{\"number\": " << p.number
            << ", \"first_tile\": " << p.record.firstTile
            << ", \"tile_count\": " << p.record.tileCount << ", \"width\": " << p.width
            << ", \"height\": " << p.height << '}';
    }
    out << "]}\n";
}

}  // namespace

int runInfo(const InfoOptions& options, std::ostream& out, std::ostream& errors) {
    try {
        const FileStream archive = FileStream::openRead(options.archive);
        const std::uint32_t tileCount = readTileCount(archive).value_or(0);
        // All reading is finished before anything is printed, so an archive that fails part-way
        // leaves no partial report on out.
        const auto pictures = describePictures(archive, tileCount);
        if (options.json) {
            printJson(out, tileCount, pictures);
        } else {
            printText(out, tileCount, pictures);
        }
    } catch (const StreamError& error) {
        errors << "vork74-extract: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace vork
