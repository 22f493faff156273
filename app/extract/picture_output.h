#pragma once
// Where a picture goes and what its file holds.

#include "options.h"
#include "rendered_picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vork {

class PictureOutput {
public:
    PictureOutput(const std::string& archive, const ExportOptions& options);

    // DIR/chara_0012.bmp (or .png) for chara.chr and 12; DIR is the archive's
    // own directory unless another one is given.
    std::string pathFor(std::uint32_t number) const;

    // The file's bytes for a picture whose record holds one, as BMP or PNG,
    // into out, which is kept from picture to picture.
    void encode(const RenderedPicture& rendered, std::vector<std::uint8_t>& out) const;

    // The directory the pictures go to, and what their names start with
    // ("chara_").
    std::string directory() const;
    std::string namePrefix() const;

private:
    std::string archiveName_;  // DIR/chara.chr
    PictureFormat format_;
    bool transparent_;
};

}  // namespace vork
