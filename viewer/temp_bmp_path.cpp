#include "temp_bmp_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace vork {
namespace {

constexpr const char* kTempBmpName = "temp.bmp";
constexpr const char* kCacheDirectoryName = "vork74-pic-hacker";

std::string bytesOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

std::string ChooseTempBmpPath(const std::string& programDirectory,
                              const std::string& fallbackDirectory) {
    if (::access(programDirectory.c_str(), W_OK) == 0) {
        return programDirectory + "/" + kTempBmpName;
    }
    QDir().mkpath(QFile::decodeName(fallbackDirectory.c_str()));
    return fallbackDirectory + "/" + kTempBmpName;
}

std::string DefaultTempBmpPath() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return ChooseTempBmpPath(bytesOf(QCoreApplication::applicationDirPath()),
                             bytesOf(cache + "/" + kCacheDirectoryName));
}

}  // namespace vork
