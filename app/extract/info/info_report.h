#pragma once
// vork74-extract info: what archives hold, and which pictures are damaged.

#include <iosfwd>
#include <string>
#include <vector>

namespace vork {

struct InfoOptions {
    std::vector<std::string> archives;
    bool json = false;
};

// Prints, for each archive in turn, the tile count N, the picture count and,
// for each counted picture, its number, first tile, tile count, width, height
// and damage (tiles past the end of the file, tiles outside the canvas, a
// tile range past tile 0xFFFFFFFF), as text or JSON. Pictures are printed as they are read, so
// memory does not grow with the archive. As text, blocks of several archives
// start with the archive's name and are separated by an empty line; as JSON,
// each archive is one value, its "archive" the name, one after another (a
// stream of values). An archive whose tile table does not fit in the file
// (no archive, or one cut short) or that counts no picture is reported after
// a warning on err that says so. An archive that cannot be opened is named on
// err and left out. Returns 0, or 1 when an archive was left out.
int runInfo(const InfoOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vork
