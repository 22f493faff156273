// PNG output read back with libpng: the BMP's pixels and palette, index 0
// transparent on request; and the background colour in both formats.

#include "command_line.h"
#include "export_image.h"
#include "extract_fixtures.h"
#include "file_name.h"
#include "little_endian.h"
#include "png/png_encoder.h"
#include "save_name.h"
#include "window_operations.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <sstream>

namespace vork {
namespace {

using testing::ScratchDir;

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> pixels;  // row by row, top row first
};

struct DecodedPng : Image {
    int bitDepth = 0;
    int colorType = 0;
    std::vector<std::uint8_t> transparency;  // the tRNS entries
};

struct PngInput {
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset;
};

void readFromBuffer(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (input->bytes->size() - input->offset < length) png_error(png, "short file");
    std::memcpy(out, input->bytes->data() + input->offset, length);
    input->offset += length;
}

// Nothing between setjmp and the end owns resources: libpng longjmps here.
bool decodeInto(png_structp png, png_infop info, DecodedPng& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.bitDepth = png_get_bit_depth(png, info);
    image.colorType = png_get_color_type(png, info);
    png_colorp colors = nullptr;
    int colorCount = 0;
    png_get_PLTE(png, info, &colors, &colorCount);
    for (int i = 0; i < colorCount; ++i) {
        image.palette.push_back({colors[i].red, colors[i].green, colors[i].blue});
    }
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
        image.transparency.assign(alpha, alpha + alphaCount);
    }
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int row = 0; row < image.height; ++row) {
        png_read_row(png, image.pixels.data() + static_cast<std::size_t>(row) * image.width,
                     nullptr);
    }
    png_read_end(png, nullptr);
    return true;
}

DecodedPng decodePng(const std::vector<std::uint8_t>& bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngInput input{&bytes, 0};
    png_set_read_fn(png, &input, readFromBuffer);
    DecodedPng image;
    const bool decoded = decodeInto(png, info, image);
    png_destroy_read_struct(&png, &info, nullptr);
    EXPECT_TRUE(decoded);
    return image;
}

Image decodeBmp(const std::vector<std::uint8_t>& bytes) {
    Image image;
    image.width = static_cast<int>(readU32Le(bytes.data() + 18));
    image.height = static_cast<int>(readU32Le(bytes.data() + 22));
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* entry = bytes.data() + 54 + 4 * i;
        image.palette.push_back({entry[2], entry[1], entry[0]});
    }
    const int rowLength = (image.width + 3) & ~3;
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* pixels = bytes.data() + 1078 + (image.height - 1 - row) * rowLength;
        image.pixels.insert(image.pixels.end(), pixels, pixels + image.width);
    }
    return image;
}

std::string exportAs(const ScratchDir& dir, const std::string& archive, PictureFormat format,
                     const std::string& subdirectory, bool transparent = false) {
    ExportOptions options;
    options.archives = {archive};
    options.outputDirectory = dir.path(subdirectory);
    options.format = format;
    options.transparent = transparent;
    std::filesystem::create_directory(options.outputDirectory);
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
    ASSERT_EQ(pngs.size(), bmps.size());
    ASSERT_EQ(transparentPngs.size(), bmps.size());

    for (const auto& [name, bmp] : bmps) {
        SCOPED_TRACE(name);
        const Image expected = decodeBmp(bmp);
        for (const bool transparent : {false, true}) {
            const DecodedPng png =
                decodePng((transparent ? transparentPngs : pngs).at(pngName(name)));
            EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_PALETTE);
            EXPECT_EQ(png.bitDepth, 8);
            EXPECT_EQ(png.width, expected.width);
            EXPECT_EQ(png.height, expected.height);
            EXPECT_EQ(png.palette, expected.palette);
            EXPECT_EQ(png.pixels, expected.pixels);
            EXPECT_EQ(png.transparency,
                      transparent ? std::vector<std::uint8_t>{0} : std::vector<std::uint8_t>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, PngOutputTest,
                         ::testing::Values(testing::demoArchive(), testing::truncatedArchive(),
                                           testing::hostileArchive()),
                         [](const auto& info) { return info.param.name; });

// Pictures made in memory, from the smallest to the whole canvas, of noise
// that does not compress and of flat runs that compress to almost nothing.
struct EncoderCase {
    const char* name;
    std::int32_t maxX, maxY;
    bool noise;
};

void PrintTo(const EncoderCase& shape, std::ostream* out) { *out << shape.name; }

class PngEncoderTest : public ::testing::TestWithParam<EncoderCase> {};

Picture pictureFor(const EncoderCase& shape) {
    Picture picture;
    picture.canvas.resize(kCanvasSide * kCanvasSide);
    picture.bounds = {shape.maxX, shape.maxY};
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < picture.canvas.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        picture.canvas[i] = static_cast<std::uint8_t>(shape.noise ? state >> 24 : i / 700);
    }
    return picture;
}

TEST_P(PngEncoderTest, LibpngReadsBackTheCanvasCornerAndEveryPaletteEntry) {
    const Picture picture = pictureFor(GetParam());
    ColorTable palette{};
    for (std::uint32_t i = 0; i < palette.size(); ++i) palette[i] = 0xAB000000 | i * 0x010307;
    for (const bool transparent : {false, true}) {
        const DecodedPng png = decodePng(encodePng(picture, palette, transparent));
        ASSERT_EQ(png.width, picture.width());
        ASSERT_EQ(png.height, picture.height());
        for (int row = 0; row < png.height; ++row) {
            const auto start = picture.canvas.begin() + row * kCanvasSide;
            ASSERT_TRUE(std::equal(start, start + png.width, png.pixels.begin() + row * png.width))
                << "row " << row;
        }
        ASSERT_EQ(png.palette.size(), 256u);
        for (std::size_t i = 0; i < palette.size(); ++i) {
            EXPECT_EQ(png.palette[i], (Rgb{static_cast<std::uint8_t>(palette[i] >> 16),
                                           static_cast<std::uint8_t>(palette[i] >> 8),
                                           static_cast<std::uint8_t>(palette[i])}));
        }
        EXPECT_EQ(png.transparency,
                  transparent ? std::vector<std::uint8_t>{0} : std::vector<std::uint8_t>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngEncoderTest,
                         ::testing::Values(EncoderCase{"OneTileFlat", 0, 0, false},
                                           EncoderCase{"OneTileNoise", 0, 0, true},
                                           EncoderCase{"OddWidthNoise", 126, 14, true},
                                           EncoderCase{"WholeCanvasFlat", 495, 495, false},
                                           EncoderCase{"WholeCanvasNoise", 495, 495, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's user background, installed for ExportImageToBmp while alive.
class BackgroundWindow final : public WindowOperations {
public:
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
    arguments.insert(arguments.begin(), {"vork74-extract", "export"});
    const auto command = parseCommandLine(static_cast<int>(arguments.size()), arguments.data(),
                                          ProgressLine::None, out, err);
    EXPECT_EQ(err.str(), "");
    return std::get<ExportCommand>(command).options;
}

TEST(BackgroundOption, RrggbbReplacesEntryZeroAsTheWindowsUserBackgroundDoesInBothFormats) {
    ScratchDir dir;
    const std::string archive = dir.write("pics.chr", testing::demoArchive().bytes);
    const std::string out = dir.path("out");
    std::filesystem::create_directory(out);
    for (const char* format : {"bmp", "png"}) {
        const ExportOptions options = parsedExportOptions(
            {archive.c_str(), "-o", out.c_str(), "--background", "3366CC", "--format", format});
        ASSERT_EQ(testing::exportInProcess(options), 0);
    }

    const BackgroundWindow window(0x00CC6633);  // TColor: blue CC, green 66, red 33
    for (const std::uint32_t number : testing::demoArchive().counted) {
        const std::string bmpName = saveNameFor("pics.chr", number);
        const auto bmp = testing::readBytes(out + "/" + bmpName);
        EXPECT_EQ(bmp, testing::exportImageToBmpBytes(archive, number, dir.path("reference.bmp")));
        EXPECT_EQ(std::vector<std::uint8_t>(bmp.begin() + 54, bmp.begin() + 58),
                  (std::vector<std::uint8_t>{0xCC, 0x66, 0x33, 0x00}));
        const DecodedPng png = decodePng(testing::readBytes(out + "/" + pngName(bmpName)));
        EXPECT_EQ(png.palette.at(0), (Rgb{0x33, 0x66, 0xCC}));
        EXPECT_EQ(png.palette, decodeBmp(bmp).palette);
    }
}

}  // namespace
}  // namespace vork
