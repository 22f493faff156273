#pragma once
// What the export command of vork74-extract is asked to do.

#include "app/extract/export/progress_display.h"
#include "archive/color.h"
#include "archive/picture_number_rules.h"
#include "codecs/picture_formats.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vork {

inline constexpr PictureFormat kDefaultPictureFormat = PictureFormat::Bmp;

struct ExportOptions {
    std::vector<std::string> archives;  // archives, and folders standing for their .chr files
    bool recursive = false;             // folders' sub-folders too
    std::string outputDirectory;        // empty: each archive's directory
    bool allMarkedRecords = false;      // --hidden: every marked record, also past the counted run
    std::optional<NumberRange> numbers;
    unsigned jobs = 1;
    PictureFormat format = kDefaultPictureFormat;
    std::optional<TColor> background;  // for palette entry 0
    bool transparent = false;          // formats that take it: index 0 fully transparent
    bool skipExisting = false;
    ProgressLine progress = ProgressLine::None;  // on stderr, redrawn in place
};

}  // namespace vork
