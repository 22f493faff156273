/*
 * Builds picture file names and takes them apart again, leaving the number's format and upper
 * limit to the shared number rules.
 */
#include "archive/save_name.h"

#include "archive/decimal_text.h"
#include "archive/file_name.h"

namespace vork {

namespace {

constexpr std::size_t kFewestDigits = 4;

}  // namespace

std::string saveNameFor(const std::string& archivePath, std::int64_t number) {
    return pictureFileName(archivePath, number, ".bmp");
}

std::string pictureFileName(const std::string& archivePath, std::int64_t number,
                            std::string_view extension) {
    return removeExtension(archivePath) + "_" + formatPictureNumber(number) +
           std::string(extension);
}

std::optional<PictureFileNameParts> parsePictureFileName(std::string_view path) {
    // Only the length of the shortened copy is used, so stem still views the caller's text.
    const std::string_view stem = path.substr(0, removeExtension(std::string(path)).size());
    const std::size_t underscore = stem.rfind('_');
    const std::size_t slash = stem.rfind('/');
    // An underscore in a directory doesn't count: in "my_dir/0012.png" it stands at 2, before the
    // slash at 6.
    if (underscore == std::string_view::npos ||
        (slash != std::string_view::npos && underscore < slash)) {
        return std::nullopt;
    }
    const std::string_view digits = stem.substr(underscore + 1);
    if (digits.size() < kFewestDigits) return std::nullopt;
    const auto number = parseDecimal(digits, kHighestPictureNumber);
    if (!number) return std::nullopt;
    // The prefix keeps its underscore and points into path, whose text must outlive the result.
    return PictureFileNameParts{path.substr(0, underscore + 1), *number};
}

}  // namespace vork
