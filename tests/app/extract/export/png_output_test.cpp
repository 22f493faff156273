// export --format png read back with libpng: the BMP's pixels and palette,
// index 0 transparent on request.

#include "archive/file_name.h"
#include "tests/support/decoded_image.h"
#include "tests/support/extract_fixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>

namespace vork {
namespace {

using testing::decodeBmp;
using testing::decodePng;
using testing::Image;
using testing::IndexedPng;
using testing::ScratchDir;

// Runs one export of a single archive into its own new subdirectory of dir and returns that
// folder's path, ready for filesIn. Callers must give each run a different subdirectory: the plain
// and the transparent PNG run write the same file names and would overwrite each other in one
// folder.
std::string exportAs(const ScratchDir& dir, const std::string& archive, PictureFormat format,
                     const std::string& subdirectory, bool transparent = false) {
    ExportOptions options;
    options.archives = {archive};
    options.outputDirectory = dir.path(subdirectory);
    options.format = format;
    options.transparent = transparent;
    // The folder has to exist before the run, since export refuses a missing output folder instead
    // of creating it.
    std::filesystem::create_directory(options.outputDirectory);
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot stand in
    // a function that returns a string.
    EXPECT_EQ(testing::exportInProcess(options), 0);
    return options.outputDirectory;
}

std::string pngName(const std::string& bmpName) { return removeExtension(bmpName) + ".png"; }

class PngOutputTest : public ::testing::TestWithParam<testing::TestArchive> {};

TEST_P(PngOutputTest, PixelsAndPaletteEqualTheBmpsAndIndexZeroIsTransparentOnlyOnRequest) {
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", GetParam().bytes);
    const auto bmps = testing::filesIn(exportAs(dir, archive, PictureFormat::Bmp, "bmp"));
    const auto pngs = testing::filesIn(exportAs(dir, archive, PictureFormat::Png, "png"));
    const auto transparentPngs =
        testing::filesIn(exportAs(dir, archive, PictureFormat::Png, "transparent", true));
    // Equal counts, together with at() finding a PNG for each BMP name below, also rule out
    // surplus PNG files.
    ASSERT_EQ(pngs.size(), bmps.size());
    ASSERT_EQ(transparentPngs.size(), bmps.size());

    for (const auto& [name, bmp] : bmps) {
        SCOPED_TRACE(name);
        const Image expected = decodeBmp(bmp);
        for (const bool transparent : {false, true}) {
            const IndexedPng png =
                decodePng((transparent ? transparentPngs : pngs).at(pngName(name)));
            EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_PALETTE);
            EXPECT_EQ(png.bitDepth, 8);
            EXPECT_EQ(png.width, expected.width);
            EXPECT_EQ(png.height, expected.height);
            EXPECT_EQ(png.palette, expected.palette);
            EXPECT_EQ(png.pixels, expected.pixels);
            // One entry of alpha 0 covers palette index 0; PNG treats indices beyond the end of
            // this list as opaque.
            EXPECT_EQ(png.transparency,
                      transparent ? std::vector<std::uint8_t>{0} : std::vector<std::uint8_t>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, PngOutputTest,
                         ::testing::Values(testing::demoArchive(), testing::truncatedArchive(),
                                           testing::hostileArchive()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vork
