#include "export/output_folders.h"

#include "file_identity.h"
#include "output/atomic_file.h"
#include "shown_text.h"

#include <algorithm>
#include <filesystem>

namespace vork {
namespace {

namespace fs = std::filesystem;

// One folder however it is named; a missing one by its normalised path.
std::string folderKey(const std::string& path) {
    if (const auto identity = fileIdentity(path)) {
        return std::to_string(identity->device) + ":" + std::to_string(identity->inode);
    }
    return "path:" + fs::path(path).lexically_normal().string();
}

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// "chara_" and 12 out of "chara_0012.png"; nothing for a name that is not
// a prefix, digits and an extension.
std::optional<std::pair<std::string_view, std::uint64_t>> splitPictureName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t underscore = name.substr(0, dot).rfind('_');
    if (dot == std::string_view::npos || underscore == std::string_view::npos) return std::nullopt;
    const std::string_view digits = name.substr(underscore + 1, dot - underscore - 1);
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::pair{name.substr(0, underscore + 1), std::stoull(std::string(digits))};
}

}  // namespace

void OutputFolders::add(const std::string& archive, const PictureNames& names,
                        const PictureSelection& selection) {
    Folder& folder = folders_[folderKey(names.directory())];
    folder.path = names.directory();
    folder.writers.emplace(names.namePrefix(),
                           Writer{archive, names, selection.first, selection.end});
    archives_.push_back(archive);
}

const OutputFolders::Writer* OutputFolders::writerOf(const Folder& folder, std::string_view name) {
    const auto split = splitPictureName(name);
    if (!split) return nullptr;
    const auto [prefix, number] = *split;
    const auto [from, to] = folder.writers.equal_range(prefix);
    for (auto writer = from; writer != to; ++writer) {
        const Writer& candidate = writer->second;
        // pathFor gives the one spelling of the number, so "0012" matches
        // and "012" does not.
        if (number >= candidate.first && number < candidate.end &&
            fileNameOf(candidate.names.pathFor(static_cast<std::uint32_t>(number))) == name) {
            return &candidate;
        }
    }
    return nullptr;
}

std::optional<std::string> OutputFolders::findArchiveWrittenOver() const {
    for (const std::string& archive : archives_) {
        const fs::path path(archive);
        const auto folder =
            folders_.find(folderKey(path.has_parent_path() ? path.parent_path().string() : "."));
        if (folder == folders_.end()) continue;
        if (const Writer* writer = writerOf(folder->second, path.filename().string())) {
            return quotedFileName(archive) + " would be written over by a picture of " +
                   quotedFileName(writer->archive) + "; nothing written";
        }
    }
    return std::nullopt;
}

void OutputFolders::removeAbandonedTemporaries(
    std::chrono::system_clock::time_point startedAt) const {
    for (const auto& entry : folders_) {
        const Folder& folder = entry.second;
        vork::removeAbandonedTemporaries(
            folder.path, [&](std::string_view name) { return writerOf(folder, name) != nullptr; },
            startedAt);
    }
}

}  // namespace vork
