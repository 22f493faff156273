/*
 * Creates the file with the wait, writes all bytes in one call, then closes it explicitly.
 */
#include "viewer/saved_picture.h"

#include "archive/file_stream.h"

namespace vork {

void writeSavedPicture(const std::string& path, std::span<const std::uint8_t> bytes) {
    FileStream file = FileStream::create(path, kOtherWriterWait);
    file.write(bytes);
    file.close();
}

}  // namespace vork
