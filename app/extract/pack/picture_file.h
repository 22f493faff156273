#pragma once
// The edited pictures' files, read whole for packing by their paths.

#include "app/extract/pack/pack_input.h"
#include "packing/archive_packer.h"

#include <vector>

namespace vork {

class PictureFiles final : public PictureBytes {
public:
    explicit PictureFiles(const std::vector<PackInput>& pictures) : pictures_(pictures) {}

    // Throws StreamError when the file cannot be opened and
    // std::runtime_error naming it when it cannot be read whole.
    std::optional<std::vector<std::uint8_t>> read(std::size_t picture,
                                                  std::uint64_t largest) const override;

private:
    const std::vector<PackInput>& pictures_;
};

}  // namespace vork
