#pragma once
// The folders an export writes its pictures into, each looked at once however
// many archives write there: which archive's pictures land under which
// names, so that no archive of the run is written over, and the hidden
// temporary files that killed exports left for those names are cleared.

#include "app/extract/export/picture_output.h"
#include "app/extract/reading/picture_selection.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vork {

class OutputFolders {
public:
    // The pictures numbered selection.first .. selection.end - 1 of archive
    // are named by names.
    void add(const std::string& archive, const PictureNames& names,
             const PictureSelection& selection);

    // An archive of the run that is itself one of the files the run may
    // write (same device and inode): the message naming it; nothing when
    // there is none.
    std::optional<std::string> findArchiveWrittenOver() const;

    // Removes, with one scan of each folder, the abandoned temporary files of
    // names the run may write (removeAbandonedTemporaries).
    void removeAbandonedTemporaries(std::chrono::system_clock::time_point startedAt) const;

private:
    struct Writer {
        std::string archive;
        PictureNames names;
        std::uint64_t first;
        std::uint64_t end;
    };
    struct Folder {
        std::string path;
        // By name prefix ("chara_"), the archives that write there.
        std::multimap<std::string, Writer, std::less<>> writers;
    };

    // The archive whose pictures include name in folder, if any.
    static const Writer* writerOf(const Folder& folder, std::string_view name);

    std::map<std::string, Folder> folders_;  // by the folder's device and inode
    std::vector<std::string> archives_;
};

}  // namespace vork
