#include "save_name.h"

#include "file_name.h"

#include <cstdio>

namespace vork {

std::string formatPictureNumber(std::int64_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4lld", static_cast<long long>(number));
    return text;
}

std::string saveNameFor(const std::string& archivePath, std::int64_t number) {
    return removeExtension(archivePath) + "_" + formatPictureNumber(number) + ".bmp";
}

}  // namespace vork
