/*
 * Turns paths into a list of archives and finds archives whose pictures would share names.
 * findArchives keeps the order of the paths, replaces each folder by its sorted .chr files and
 * drops repeats. findNameClash goes through such a list, reduces each archive to the stem its
 * pictures would be saved under, and describes the first two that meet.
 */
#include "archive_list.h"

#include "file_name.h"
#include "save_name.h"
#include "shown_text.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace vork {
namespace {

namespace fs = std::filesystem;

bool isArchive(const fs::directory_entry& entry) {
    std::error_code error;
    // With an error code, a failed status query makes the entry a non-archive instead of throwing.
    return entry.is_regular_file(error) && lowerCaseExtension(entry.path().string()) == ".chr";
}

template <typename Iterator>
std::vector<std::string> archivesUnder(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : Iterator(folder, fs::directory_options::skip_permission_denied)) {
        if (isArchive(entry)) found.push_back(entry.path().string());
    }
    // Directory iteration has no specified order, so sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The save names' common part: DIR/x for DIR/x_0000.bmp and the rest.
std::string pictureNameStem(const std::string& archive, const std::string& outputDirectory) {
    const fs::path path(archive);
    // With output directory "out", a/x.chr becomes out/x.chr; with none, the archive's own folder
    // stays. So a/x.chr and b/x.chr can clash only when an output directory is given.
    const fs::path named =
        outputDirectory.empty() ? path : fs::path(outputDirectory) / path.filename();
    return removeExtension(named.lexically_normal().string());
}

std::string folderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

}  // namespace

std::vector<std::string> findArchives(const std::vector<std::string>& paths, bool recursive,
                                      const std::function<void(const std::string&)>& warn) {
    std::vector<std::string> archives;
    std::set<std::string> seen;
    const auto take = [&](const std::string& archive) {
        // The comparison is by normalized spelling, so "./a.chr" and "a.chr" count as one, while a
        // symbolic link to the same file does not. The first spelling is the one kept.
        if (seen.insert(fs::path(archive).lexically_normal().string()).second) {
            archives.push_back(archive);
        }
    };
    for (const std::string& path : paths) {
        if (!isFolder(path)) {
            // Neither existence nor extension is checked for a path that is not a folder.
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
    std::map<std::string, std::string> archiveByStem;
    for (const std::string& archive : archives) {
        // emplace leaves an existing entry alone, so on a clash place->second is still the earlier
        // archive.
        const auto [place, fresh] =
            archiveByStem.emplace(pictureNameStem(archive, outputDirectory), archive);
        if (!fresh) {
            return quotedFileName(place->second) + " and " + quotedFileName(archive) +
                   " would write pictures of the same names (" +
                   escapeForTerminal(fs::path(place->first).filename().string()) +
                   "_0000 and on) in " + quotedFileName(folderOf(place->first));
        }
    }
    return std::nullopt;
}

}  // namespace vork
