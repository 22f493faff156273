/*
 * Derives picture paths from an archive name moved into the output directory, and writes finished
 * bytes there. PictureNames keeps only that name and the format, while PictureOutput also holds
 * the directory obtained when it is constructed. Both start from the same relocated name, so names
 * and directory agree.
 */
#include "app/extract/export/picture_output.h"

#include "archive/file_name.h"

#include <filesystem>

namespace vork {
namespace {

// The archive's file name in the output directory: the save name is made
// from it as from the archive's own path.
std::string archiveNameInOutput(const std::string& archive, const ExportOptions& options) {
    // With "out" as output directory, "data/chara.chr" becomes "out/chara.chr".
    if (options.outputDirectory.empty()) return archive;
    return (std::filesystem::path(options.outputDirectory) /
            std::filesystem::path(archive).filename())
        .string();
}

}  // namespace

PictureNames::PictureNames(const std::string& archive, const ExportOptions& options)
    : archiveName_(archiveNameInOutput(archive, options)), format_(options.format) {}

std::string PictureNames::pathFor(std::uint32_t number) const {
    return pictureFormatRow(format_).fileName(archiveName_, number);
}

std::string PictureNames::directory() const {
    const std::filesystem::path parent = std::filesystem::path(archiveName_).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::string PictureNames::namePrefix() const {
    return std::filesystem::path(removeExtension(archiveName_)).filename().string() + "_";
}

PictureOutput::PictureOutput(const std::string& archive, const ExportOptions& options)
    : names_(archive, options),
      directory_(OutputDirectory::holding(archiveNameInOutput(archive, options)).first) {}

bool PictureOutput::write(std::uint32_t number, std::span<const std::uint8_t> bytes,
                          const std::function<bool()>& abandon) const {
    const std::string path = pathFor(number);
    // The directory takes a bare file name. Without a slash rfind gives npos, and npos + 1 wraps
    // to 0, so the whole path is kept.
    return directory_.write(path.substr(path.rfind('/') + 1), bytes, abandon);
}

}  // namespace vork
