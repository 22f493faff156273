#include "thumbnail/thumbnail.h"

#include "archive_reader.h"
#include "file_stream.h"
#include "image/rgb_image.h"
#include "output/output_file.h"
#include "picture.h"
#include "png/png_encoder.h"
#include "thumbnail/read_budget_source.h"
#include "rendered_picture.h"
#include "shown_text.h"

#include <chrono>
#include <ostream>
#include <stdexcept>

namespace vork {

RgbImage thumbnailPicture(const ByteSource& archive, const std::string& name) {
    const ReadBudgetSource budgeted(archive, kThumbnailReadBudget);
    const auto tileCount = readTileCount(budgeted);
    // Record 0 marked is all it takes for a counted run of at least one.
    const ImageRecord record = tileCount ? readImageRecord(budgeted, *tileCount, 0) : ImageRecord{};
    if (!record.holdsPicture())
        throw std::runtime_error(quotedFileName(name) + ": the archive holds no picture");
    return toRgbImage(assemblePicture(budgeted, record), readShownPalette(budgeted, std::nullopt));
}

int runThumbnail(const ThumbnailOptions& options, std::ostream& err) {
    const auto startedAt = std::chrono::system_clock::now();
    try {
        prepareOutputFile(options.output, options.archive, startedAt);
        const FileStream archive = FileStream::openRead(options.archive);
        const auto png =
            encodeRgbPng(scaleToFit(thumbnailPicture(archive, options.archive), options.size));
        writeOutputFile(options.output, png);
    } catch (const std::exception& error) {
        err << "vork74-extract: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace vork
