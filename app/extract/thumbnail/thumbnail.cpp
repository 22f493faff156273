/*
 * Renders picture 0 through a byte budget and writes it as a reduced PNG. thumbnailPicture does
 * the reading and throws when there is no picture; runThumbnail does the scaling, encoding and
 * writing inside runWritingOneFile, whose result is the exit status.
 */
#include "app/extract/thumbnail/thumbnail.h"

#include "app/extract/output/output_file.h"
#include "app/extract/thumbnail/read_budget_source.h"
#include "archive/archive_reader.h"
#include "archive/file_stream.h"
#include "archive/picture.h"
#include "archive/rendered_picture.h"
#include "archive/shown_text.h"
#include "codecs/image/rgb_image.h"
#include "codecs/png/png_encoder.h"

#include <ostream>
#include <stdexcept>

namespace vork {

RgbImage thumbnailPicture(const ByteSource& archive, const std::string& name) {
    // Tile count, record, tiles and palette all draw on this one budget, so later reads get what
    // earlier ones left.
    const ReadBudgetSource budgeted(archive, kThumbnailReadBudget);
    const auto tileCount = readTileCount(budgeted);
    // Record 0 marked is all it takes for a counted run of at least one.
    const ImageRecord record = tileCount ? readImageRecord(budgeted, *tileCount, 0) : ImageRecord{};
    // The default record used when no tile count could be read passes through this same test.
    if (!record.holdsPicture())
        throw std::runtime_error(quotedFileName(name) + ": the archive holds no picture");
    return toRgbImage(assemblePicture(budgeted, record), readShownPalette(budgeted, std::nullopt));
}

int runThumbnail(const ThumbnailOptions& options, std::ostream& err) {
    return runWritingOneFile(options.output, options.archive, err, [&](const FileStream& archive) {
        // Encoding is complete before writeOutputFile is called, so a picture that throws never
        // reaches the write.
        const auto png =
            encodeRgbPng(scaleToFit(thumbnailPicture(archive, options.archive), options.size));
        writeOutputFile(options.output, png);
        return 0;
    });
}

}  // namespace vork
