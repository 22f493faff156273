#include "pack/picture_file.h"

#include "bmp/bmp_reader.h"
#include "file_stream.h"
#include "png/png_reader.h"
#include "shown_text.h"

#include <vector>

namespace vork {

SourceImage readPictureFile(const std::string& path) {
    const FileStream file = FileStream::openRead(path);
    const auto named = [&path](const std::string& why) {
        return std::runtime_error(quotedFileName(path) + " " + why);
    };
    if (file.size() > kLargestPictureFile) {
        throw named("is larger than any picture of 512 x 512 pixels needs");
    }
    std::vector<std::uint8_t> bytes(file.size());
    if (file.readAt(0, bytes) != bytes.size()) throw named("cannot be read whole");
    try {
        if (looksLikeBmp(bytes)) return readBmp(bytes);
        if (looksLikePng(bytes)) return readPng(bytes);
    } catch (const UnreadablePicture& error) {
        throw named(error.what());
    }
    throw named("is neither a BMP nor a PNG file");
}

}  // namespace vork
