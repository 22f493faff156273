#pragma once
// The archives an export runs over: the archives and folders named on the
// command line, a folder standing for the .chr files in it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vork {

// Each path that names a folder becomes its .chr files (the extension in
// any case) in name order, with recursive those of its sub-folders too, in
// the order of their paths; warn(path) is called for a folder without one.
// Any other path is taken as an archive, whether it exists or not (opening
// it names it if not). The same archive named twice so that its pictures
// would get the same names (a relative and an absolute path, a symbolic link
// to its folder, x.chr and x.CHR of one file) is taken once; under another
// name of the file (a hard link) it is taken again, for pictures of that name.
std::vector<std::string> findArchives(const std::vector<std::string>& paths, bool recursive,
                                      const std::function<void(const std::string&)>& warn);

// Two archives whose pictures would get the same file names (x.chr from two
// folders into one output directory, or x.chr and x.CHR side by side): the
// message naming both, or nothing when every name is the run's only one.
// Folders are told apart by device and inode, not by how they are written
// (a relative and an absolute path, a symbolic link). outputDirectory empty
// means each archive's own.
std::optional<std::string> findNameClash(const std::vector<std::string>& archives,
                                         const std::string& outputDirectory);

}  // namespace vork
