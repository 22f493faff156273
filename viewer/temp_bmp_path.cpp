/*
 * Gathers the running program's directories and picks between them the folder for the temporary
 * picture.
 */
#include "viewer/temp_bmp_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <filesystem>

#include <unistd.h>

namespace vork {
namespace {

constexpr const char* kTempBmpName = "temp.bmp";
constexpr const char* kCacheDirectoryName = "vork74-pic-hacker";

std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool sameDirectory(const std::string& a, const std::string& b) {
    std::error_code error;
    // Compares the directories on disk, so symlinks and differing spellings match; a path that
    // cannot be examined sets error and gives false, not an exception.
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

std::string chooseTempBmpPath(const std::string& programDirectory,
                              const std::string& buildProgramDirectory,
                              const std::string& cacheDirectory) {
    // Both tests must pass: a build tree without write permission falls through to the cache.
    if (sameDirectory(programDirectory, buildProgramDirectory) &&
        ::access(programDirectory.c_str(), W_OK) == 0) {
        return programDirectory + "/" + kTempBmpName;
    }
    // Creates missing parents too, and succeeds when the directory already exists.
    QDir().mkpath(QFile::decodeName(cacheDirectory.c_str()));
    return cacheDirectory + "/" + kTempBmpName;
}

std::string defaultTempBmpPath() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return chooseTempBmpPath(bytesOf(QCoreApplication::applicationDirPath()),
                             VORK_BUILD_PROGRAM_DIR, bytesOf(cache + "/" + kCacheDirectoryName));
}

}  // namespace vork
