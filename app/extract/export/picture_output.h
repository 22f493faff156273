#pragma once
// Where a picture goes and what its file holds.

#include "export/export_options.h"
#include "output/atomic_file.h"
#include "rendered_picture.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vork {

// The names of an archive's pictures; costs no open file.
class PictureNames {
public:
    PictureNames(const std::string& archive, const ExportOptions& options);

    // DIR/chara_0012.bmp (or .png) for chara.chr and 12; DIR is the archive's
    // own directory unless another one is given.
    std::string pathFor(std::uint32_t number) const;

    // The directory the pictures go to, and what their names start with
    // ("chara_").
    std::string directory() const;
    std::string namePrefix() const;

private:
    std::string archiveName_;  // DIR/chara.chr
    PictureFormat format_;
};

class PictureOutput {
public:
    PictureOutput(const std::string& archive, const ExportOptions& options);

    const PictureNames& names() const { return names_; }
    std::string pathFor(std::uint32_t number) const { return names_.pathFor(number); }

    // Renders picture number into rendering, reading it from archive; when
    // its record holds a picture, rendering.file then holds its file, BMP or
    // PNG. The buffers are kept from picture to picture.
    void render(RenderingBuffers& rendering, const ByteSource& archive, std::uint32_t number,
                const StopRequest& stop) const;

    // Puts bytes in place as picture number's file (writeFileAtomically).
    bool write(std::uint32_t number, std::span<const std::uint8_t> bytes,
               const std::function<bool()>& abandon) const;

private:
    PictureNames names_;
    PictureFormat format_;
    bool transparent_;
    std::optional<TColor> background_;
    OutputDirectory directory_;
};

}  // namespace vork
