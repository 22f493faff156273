#pragma once
// Archives and helpers for the exporter's tests.

#include "app/extract/export/export_options.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace vork::testing {

struct TestArchive {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> counted;  // what a plain export writes
    std::vector<std::uint32_t> hidden;   // what --hidden writes
};

// Test names and failure messages show the archive by its name.
void PrintTo(const TestArchive& archive, std::ostream* out);

// The build's demo archive.
TestArchive demoArchive();
// The demo's pictures plus one whose tile run crosses the palette and the
// image table and stops in a cut tile at the end of the file, which also cuts
// the record after it.
TestArchive truncatedArchive();
// Tiles on and past the canvas edges, tile counts of 0, 0xFFFFFFFF and one
// whose range passes tile 0xFFFFFFFF.
TestArchive hostileArchive();
// Three marked records, an unmarked one, then two marked again.
TestArchive hiddenRecordsArchive();
// A header whose tile count puts the palette and the table past the end.
TestArchive hugeTileCountArchive();

std::vector<TestArchive> allTestArchives();

// Archives whose tile walk meets the edges of a worker's 256 KiB read-ahead
// window: the file ending just before, at and just after a window's end,
// and a batch of pictures whose tiles end one tile before or after it.
std::vector<TestArchive> readAheadBoundaryArchives();

// count pictures of 64 tiles (8 x 8 tiles) each.
std::vector<std::uint8_t> manyPicturesArchive(int count);

// The number of the first record after the hole of a hole-table archive.
inline constexpr std::uint32_t kRecordAfterHole = 400'000'000;

// A sparse archive written to path: tiles counting tiles at (0, 0) in a
// distinct palette, record 0 marked, then records that are a hole of 4.8 GB,
// then markedAfterHole marked records from kRecordAfterHole on. Every marked
// record is a picture of all the tiles. Returns path.
std::string writeHoleTableArchive(const std::string& path, std::uint32_t tiles,
                                  std::uint32_t markedAfterHole);

// File name -> bytes of every entry in dir.
std::map<std::string, std::vector<std::uint8_t>> filesIn(const std::string& dir);

// The names of the entries in dir, sorted.
std::vector<std::string> namesIn(const std::string& dir);

// What ExportImageToBmp writes for number of archivePath in a fresh process.
std::vector<std::uint8_t> exportImageToBmpBytes(const std::string& archivePath,
                                                std::uint32_t number, const std::string& target);

// A scratch folder holding the demo archive as pics.chr and an empty folder
// for what a command writes.
class DemoArchiveTest : public ::testing::Test {
public:
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", demoArchive().bytes);
    const std::string out = dir.path("out");

    void SetUp() override;
};

// runExport in this process, with no stop signal; out and err are appended.
int exportInProcess(const ExportOptions& options, std::string* out = nullptr,
                    std::string* err = nullptr);

}  // namespace vork::testing
