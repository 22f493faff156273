/*
 * Works out the path of each exported picture and encodes its contents as BMP or PNG. The
 * constructor moves the archive's name into the output directory once, and all paths, the
 * directory and the prefix are then derived from that one name, so they agree with each other.
 */
#include "picture_output.h"

#include "file_name.h"
#include "bmp_encoder.h"
#include "png_encoder.h"
#include "save_name.h"

#include <filesystem>

namespace vork {
namespace {

// The archive's file name in the output directory: the save name is made
// from it as from the archive's own path.
std::string archiveNameInOutput(const std::string& archive, const ExportOptions& options) {
    // With the output directory out, in/chara.chr becomes out/chara.chr; no such file need exist,
    // as only its name is used.
    if (options.outputDirectory.empty()) return archive;
    return (std::filesystem::path(options.outputDirectory) /
            std::filesystem::path(archive).filename())
        .string();
}

}  // namespace

PictureOutput::PictureOutput(const std::string& archive, const ExportOptions& options)
    : archiveName_(archiveNameInOutput(archive, options)),
      format_(options.format),
      transparent_(options.transparent) {}

std::string PictureOutput::pathFor(std::uint32_t number) const {
    const std::string bmp = saveNameFor(archiveName_, number);
    return format_ == PictureFormat::Bmp ? bmp : removeExtension(bmp) + ".png";
}

void PictureOutput::encode(const RenderedPicture& rendered, std::vector<std::uint8_t>& out) const {
    // Only PNG takes the transparency setting; BMP output is the same with or without it.
    if (format_ == PictureFormat::Png) {
        out = encodePng(rendered.picture, rendered.palette, transparent_);
    } else {
        encodeBmpInto(out, rendered.picture, rendered.palette);
    }
}

std::string PictureOutput::directory() const {
    const std::filesystem::path parent = std::filesystem::path(archiveName_).parent_path();
    // A bare file name has no parent path, so the current directory is named explicitly.
    return parent.empty() ? std::string(".") : parent.string();
}

std::string PictureOutput::namePrefix() const {
    return std::filesystem::path(removeExtension(archiveName_)).filename().string() + "_";
}

}  // namespace vork
