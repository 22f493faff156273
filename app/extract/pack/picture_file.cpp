#include "pack/picture_file.h"

#include "file_stream.h"
#include "picture_formats.h"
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
        return readPictureOfAnyFormat(bytes);
    } catch (const UnreadablePicture& error) {
        throw named(error.what());
    }
}

}  // namespace vork
