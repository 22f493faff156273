/*
 * Writes picture 0 of an archive as a reduced PNG. The output is prepared before the archive is
 * opened, the picture is decoded, scaled and encoded in memory, and only then is the file written.
 * Failures travel as exceptions to one handler, which turns them into a message and status 1.
 */
#include "thumbnail.h"

#include "archive_reader.h"
#include "file_stream.h"
#include "output_file.h"
#include "picture.h"
#include "rendered_picture.h"
#include "rgb_image.h"
#include "shown_text.h"

#include <chrono>
#include <ostream>
#include <stdexcept>

namespace vork {
namespace {

RgbImage firstPicture(const ByteSource& archive, const std::string& name) {
    if (countMarkedRun(archive) <= 0)
        throw std::runtime_error(quotedFileName(name) + ": the archive holds no picture");
    // Dereferenced without a test of its own: it relies on the run counted above being positive.
    const std::uint32_t tileCount = *readTileCount(archive);
    return toRgbImage(assemblePicture(archive, readImageRecord(archive, tileCount, 0)),
                      readShownPalette(archive, std::nullopt));
}

}  // namespace

int runThumbnail(const ThumbnailOptions& options, std::ostream& err) {
    // Taken before any file work, so the time handed to prepareOutputFile precedes everything this
    // run creates.
    const auto startedAt = std::chrono::system_clock::now();
    try {
        prepareOutputFile(options.output, options.archive, startedAt);
        const FileStream archive = FileStream::openRead(options.archive);
        const auto png =
            encodeRgbPng(scaleToFit(firstPicture(archive, options.archive), options.size));
        writeOutputFile(options.output, png);
    } catch (const std::exception& error) {
        err << "vork74-extract: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace vork
