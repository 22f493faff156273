// --background: palette entry 0 in the colour given, as the window's user
// background makes it, in BMP and PNG alike.

#include "app/extract/command_line.h"
#include "archive/export_image.h"
#include "archive/file_name.h"
#include "archive/save_name.h"
#include "archive/window_operations.h"
#include "tests/support/decoded_image.h"
#include "tests/support/extract_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace vork {
namespace {

using testing::decodeBmp;
using testing::decodePng;
using testing::IndexedPng;
using testing::Rgb;
using testing::ScratchDir;

// saveNameFor gives names ending in .bmp, so the PNG beside pics_0000.bmp is found as
// pics_0000.png.
std::string pngName(const std::string& bmpName) { return removeExtension(bmpName) + ".png"; }

// The window's user background, installed for ExportImageToBmp while alive.
class BackgroundWindow final : public WindowOperations {
public:
    // Registers itself for the whole process. The destructor puts back no window rather than the
    // previous one, so two of these must not overlap.
    explicit BackgroundWindow(std::uint32_t color) : color_(color) { setWindowOperations(this); }
    ~BackgroundWindow() override { setWindowOperations(nullptr); }
    void setCaption(const std::string&) override {}
    void showMessage(const std::string&) override {}
    bool userBackgroundOn() const override { return true; }
    TColor backgroundColor() const override { return color_; }

private:
    std::uint32_t color_;
};

ExportOptions parsedExportOptions(std::vector<const char*> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    // parseCommandLine expects a full argv, so the program's name and the command go before the
    // caller's arguments. The pointers are borrowed: the strings behind them must outlive this
    // call.
    arguments.insert(arguments.begin(), {"vork74-extract", "export"});
    const auto command = parseCommandLine(static_cast<int>(arguments.size()), arguments.data(),
                                          ProgressLine::None, out, err);
    EXPECT_EQ(err.str(), "");
    // Throws, and so fails the test, if the arguments gave anything but an export command.
    return std::get<ExportCommand>(command).options;
}

TEST(BackgroundOption, RrggbbReplacesEntryZeroAsTheWindowsUserBackgroundDoesInBothFormats) {
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", testing::demoArchive().bytes);
    const std::string out = dir.path("out");
    std::filesystem::create_directory(out);
    // Both formats share one folder, as their extensions keep the files apart.
    for (const char* format : {"bmp", "png"}) {
        const ExportOptions options = parsedExportOptions(
            {archive.c_str(), "-o", out.c_str(), "--background", "3366CC", "--format", format});
        ASSERT_EQ(testing::exportInProcess(options), 0);
    }

    // Made only after both exports, so their colour can come from the option alone and the window
    // affects just the reference pictures. 3366CC becomes 0x00CC6633 because TColor holds red in
    // its lowest byte.
    const BackgroundWindow window(0x00CC6633);  // TColor: blue CC, green 66, red 33
    for (const std::uint32_t number : testing::demoArchive().counted) {
        const std::string bmpName = saveNameFor("pics.chr", number);
        const auto bmp = testing::readBytes(out + "/" + bmpName);
        EXPECT_EQ(bmp, testing::exportImageToBmpBytes(archive, number, dir.path("reference.bmp")));
        // The palette follows the 14-byte file header and the 40-byte info header, at 54. An entry
        // is stored as blue, green, red and a zero byte.
        EXPECT_EQ(std::vector<std::uint8_t>(bmp.begin() + 54, bmp.begin() + 58),
                  (std::vector<std::uint8_t>{0xCC, 0x66, 0x33, 0x00}));
        const IndexedPng png = decodePng(testing::readBytes(out + "/" + pngName(bmpName)));
        EXPECT_EQ(png.palette.at(0), (Rgb{0x33, 0x66, 0xCC}));
        // Compares all the entries, so a PNG that is right in entry 0 alone still fails.
        EXPECT_EQ(png.palette, decodeBmp(bmp).palette);
    }
}

}  // namespace
}  // namespace vork
