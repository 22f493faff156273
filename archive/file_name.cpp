/*
 * Finds the extension in one place, extensionStart, so that removing it and reading it agree on
 * where it begins.
 */
#include "archive/file_name.h"

namespace vork {
namespace {

// Position of the extension's ".", or npos.
std::size_t extensionStart(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot in a directory name does not count: in "a.b/c" the dot at 1 lies before the slash at
    // 3.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::string::npos;
    }
    return dot;
}

}  // namespace

std::string asciiLowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string removeExtension(const std::string& path) {
    // With npos as the length, substr returns the whole path.
    return path.substr(0, extensionStart(path));
}

std::string lowerCaseExtension(const std::string& path) {
    const std::size_t dot = extensionStart(path);
    return dot == std::string::npos ? std::string() : asciiLowerCase(path.substr(dot));
}

}  // namespace vork
