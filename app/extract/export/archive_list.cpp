#include "app/extract/export/archive_list.h"

#include "archive/file_identity.h"
#include "archive/file_name.h"
#include "archive/save_name.h"
#include "archive/shown_text.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

namespace vork {
namespace {

namespace fs = std::filesystem;

bool isArchive(const fs::directory_entry& entry) {
    std::error_code error;
    return entry.is_regular_file(error) && lowerCaseExtension(entry.path().string()) == ".chr";
}

template <typename Iterator>
std::vector<std::string> archivesUnder(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : Iterator(folder, fs::directory_options::skip_permission_denied)) {
        if (isArchive(entry)) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Which folder a path names: by device and inode where it exists, so that
// a relative path, an absolute one and one through a symbolic link agree;
// by its normalised path where it does not.
using FolderKey = std::tuple<dev_t, ino_t, std::string>;

FolderKey folderKey(const fs::path& folder) {
    const std::string path = folder.empty() ? "." : folder.string();
    if (const auto identity = fileIdentity(path)) return {identity->device, identity->inode, ""};
    return {0, 0, fs::path(path).lexically_normal().string()};
}

// Where the pictures of archive land: their folder and the save names'
// common part (x for x_0000.bmp and the rest).
std::pair<FolderKey, std::string> picturePlace(const std::string& archive,
                                               const std::string& outputDirectory) {
    const fs::path path(archive);
    const fs::path folder =
        outputDirectory.empty() ? path.parent_path() : fs::path(outputDirectory);
    return {folderKey(folder), removeExtension(path.filename().string())};
}

std::string folderOf(const std::string& archive, const std::string& outputDirectory) {
    if (!outputDirectory.empty()) return outputDirectory;
    const fs::path folder = fs::path(archive).parent_path();
    return folder.empty() ? "." : folder.string();
}

// The same archive named so that its pictures would land under the same
// names: the file by device and inode (a missing one by its normalised path),
// its folder, and its name without the extension. Another name of the file (a
// hard link, a symbolic link) writes pictures of its own, so it counts apart.
std::string archiveKey(const std::string& archive) {
    const auto identity = fileIdentity(archive);
    const std::string file =
        identity ? std::to_string(identity->device) + ":" + std::to_string(identity->inode)
                 : "path:" + fs::path(archive).lexically_normal().string();
    const auto [folder, stem] = picturePlace(archive, "");
    return file + "|" + std::to_string(std::get<0>(folder)) + ":" +
           std::to_string(std::get<1>(folder)) + ":" + std::get<2>(folder) + "|" + stem;
}

}  // namespace

std::vector<std::string> findArchives(const std::vector<std::string>& paths, bool recursive,
                                      const std::function<void(const std::string&)>& warn) {
    std::vector<std::string> archives;
    std::set<std::string> seen;
    const auto take = [&](const std::string& archive) {
        if (seen.insert(archiveKey(archive)).second) {
            archives.push_back(archive);
        }
    };
    for (const std::string& path : paths) {
        if (!isFolder(path)) {
            take(path);
            continue;
        }
        const auto found = recursive ? archivesUnder<fs::recursive_directory_iterator>(path)
                                     : archivesUnder<fs::directory_iterator>(path);
        if (found.empty()) warn(path);
        std::for_each(found.begin(), found.end(), take);
    }
    return archives;
}

std::optional<std::string> findNameClash(const std::vector<std::string>& archives,
                                         const std::string& outputDirectory) {
    std::map<std::pair<FolderKey, std::string>, std::string> archiveByPlace;
    for (const std::string& archive : archives) {
        const auto [place, fresh] =
            archiveByPlace.emplace(picturePlace(archive, outputDirectory), archive);
        if (!fresh) {
            return quotedFileName(place->second) + " and " + quotedFileName(archive) +
                   " would write pictures of the same names (" +
                   escapeForTerminal(place->first.second) + "_0000 and on) in " +
                   quotedFileName(folderOf(place->second, outputDirectory));
        }
    }
    return std::nullopt;
}

}  // namespace vork
