#pragma once
// Where a picture goes: its name, and the folder it is written into.

#include "app/extract/export/export_options.h"
#include "app/extract/output/atomic_file.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vork {

// The names of an archive's pictures; costs no open file.
class PictureNames {
public:
    PictureNames(const std::string& archive, const ExportOptions& options);

    // DIR/chara_0012.bmp (the format's extension) for chara.chr and 12; DIR is the archive's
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

    // Puts bytes in place as picture number's file (writeFileAtomically).
    bool write(std::uint32_t number, std::span<const std::uint8_t> bytes,
               const std::function<bool()>& abandon) const;

private:
    PictureNames names_;
    OutputDirectory directory_;
};

}  // namespace vork
