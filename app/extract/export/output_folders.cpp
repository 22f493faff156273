/*
 * Records which archive writes which picture numbers into which folder, and answers from that
 * record whether a file name is one the run may write. add must have been called for every archive
 * before either query runs, since each looks only at what is recorded so far. Both queries pass
 * their names through writerOf, one for the archives' own names, the other for names met while
 * clearing temporaries.
 */
#include "app/extract/export/output_folders.h"

#include "app/extract/output/atomic_file.h"
#include "archive/file_identity.h"
#include "archive/save_name.h"
#include "archive/shown_text.h"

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
    // The "path:" start keeps this key apart from the device:inode keys, which begin with a digit.
    // "out/./a" and "out/a" both become "path:out/a".
    return "path:" + fs::path(path).lexically_normal().string();
}

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

void OutputFolders::add(const std::string& archive, const PictureNames& names,
                        const PictureSelection& selection) {
    Folder& folder = folders_[folderKey(names.directory())];
    folder.path = names.directory();
    // A multimap, because archives that share a prefix must each keep their own number range.
    folder.writers.emplace(names.namePrefix(),
                           Writer{archive, names, selection.first, selection.end});
    archives_.push_back(archive);
}

const OutputFolders::Writer* OutputFolders::writerOf(const Folder& folder, std::string_view name) {
    const auto parts = parsePictureFileName(name);
    if (!parts) return nullptr;
    const auto [prefix, number] = *parts;
    const auto [from, to] = folder.writers.equal_range(prefix);
    for (auto writer = from; writer != to; ++writer) {
        const Writer& candidate = writer->second;
        // pathFor gives the one spelling of the number, so "0012" matches
        // and "012" does not.
        if (number >= candidate.first && number < candidate.end &&
            fileNameOf(candidate.names.pathFor(number)) == name) {
            return &candidate;
        }
    }
    return nullptr;
}

std::optional<std::string> OutputFolders::findArchiveWrittenOver() const {
    for (const std::string& archive : archives_) {
        const fs::path path(archive);
        // A bare "chara.chr" has no parent path, so "." stands in, as it does in
        // PictureNames::directory; otherwise the two keys would not meet.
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
        // The vork:: is needed: unqualified, the name would find this member function. The filter
        // leaves alone temporaries of names that no recorded archive writes.
        vork::removeAbandonedTemporaries(
            folder.path, [&](std::string_view name) { return writerOf(folder, name) != nullptr; },
            startedAt);
    }
}

}  // namespace vork
