/*
 * Opens a picture's file by its place in the list and returns its bytes, or nothing when it is
 * larger than the caller allows.
 */
#include "app/extract/pack/picture_file.h"

#include "archive/file_stream.h"
#include "archive/shown_text.h"

#include <stdexcept>

namespace vork {

std::optional<std::vector<std::uint8_t>> PictureFiles::read(std::size_t picture,
                                                            std::uint64_t largest) const {
    const std::string& path = pictures_[picture].name;
    const FileStream file = FileStream::openRead(path);
    // Compared before the buffer is made, so an oversized file costs no memory.
    if (file.size() > largest) return std::nullopt;
    std::vector<std::uint8_t> bytes(file.size());
    if (file.readAt(0, bytes) != bytes.size()) {
        throw std::runtime_error(quotedFileName(path) + " cannot be read whole");
    }
    return bytes;
}

}  // namespace vork
