#include "save_name.h"

#include <cstdio>

namespace vork {
namespace {

// Position of the extension's ".", or npos.
std::size_t extensionStart(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::string::npos;
    }
    return dot;
}

}  // namespace

std::string removeExtension(const std::string& path) {
    return path.substr(0, extensionStart(path));
}

std::string lowerCaseExtension(const std::string& path) {
    const std::size_t dot = extensionStart(path);
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

std::string formatPictureNumber(std::int64_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4lld", static_cast<long long>(number));
    return text;
}

std::string GeneratedSaveName(const std::string& archivePath, std::int64_t number) {
    return removeExtension(archivePath) + "_" + formatPictureNumber(number) + ".bmp";
}

}  // namespace vork
