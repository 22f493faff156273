#pragma once
// The program's archive state and the routines that work on it. They share
// the open archive through these globals; the exporter and the tests use the
// reentrant layer underneath (archive_reader.h, rendered_picture.h) instead.

#include "archive/archive_format.h"
#include "archive/color.h"

#include <cstdint>
#include <string>

namespace vork {

extern std::string ArchivePath;  // empty until an archive is opened
extern std::int32_t ImageCount;  // pictures counted in ArchivePath
extern ColorTable Palette;       // refilled by every export
extern std::int32_t MaxX;        // bounds of the last exported picture's tiles
extern std::int32_t MaxY;

// Sets ImageCount to the number of pictures in ArchivePath. Throws StreamError
// when the archive cannot be opened, leaving ImageCount 0.
void CountImages();

// Writes picture number of ArchivePath as a BMP file at path. The target is
// emptied first; when the record holds no picture it stays empty and the
// window shows the no-picture message. The caption reads the busy marker
// while this runs and the title afterwards, also when it throws StreamError
// (archive or target cannot be opened, a write fails).
void ExportImageToBmp(const std::string& path, std::int32_t number);

PaletteEntry ColorToRgbQuad(TColor color);

}  // namespace vork
