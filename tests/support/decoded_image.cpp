/*
 * Decodes PNG and BMP data into plain pixel arrays that tests can compare. decodePng feeds a
 * memory buffer to libpng through a read callback and keeps palette indices as stored; readPngBack
 * uses libpng's simplified API on a file and gets expanded color channels. decodeBmp reads fixed
 * offsets, so its input must be a complete 8-bit file with 256 palette entries.
 */
#include "tests/support/decoded_image.h"

#include "archive/little_endian.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

namespace vork::testing {
namespace {

struct PngInput {
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset;
};

void readFromBuffer(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    // offset never exceeds the size, so the subtraction cannot wrap. png_error does not return: it
    // jumps to the setjmp in decodeInto.
    if (input->bytes->size() - input->offset < length) png_error(png, "short file");
    std::memcpy(out, input->bytes->data() + input->offset, length);
    input->offset += length;
}

// Nothing between setjmp and the end owns resources: libpng longjmps here.
bool decodeInto(png_structp png, png_infop info, IndexedPng& image) {
    // A libpng error comes back here with a nonzero value; what image has received by then stays
    // in it.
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
    // tRNS may be shorter than the palette; entries past its end are opaque.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
        image.transparency.assign(alpha, alpha + alphaCount);
    }
    // One byte per pixel, as in an 8-bit indexed image.
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int row = 0; row < image.height; ++row) {
        png_read_row(png, image.pixels.data() + static_cast<std::size_t>(row) * image.width,
                     nullptr);
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

IndexedPng decodePng(const std::vector<std::uint8_t>& bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngInput input{&bytes, 0};
    png_set_read_fn(png, &input, readFromBuffer);
    IndexedPng image;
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
    // Rows are padded to a multiple of 4 bytes: width 5 takes 8.
    const int rowLength = (image.width + 3) & ~3;
    for (int row = 0; row < image.height; ++row) {
        // Pixels start at 54 + 256 * 4 = 1078, bottom row first, so in a picture of height 16 row
        // 0 is the 16th stored row.
        const std::uint8_t* pixels = bytes.data() + 1078 + (image.height - 1 - row) * rowLength;
        image.pixels.insert(image.pixels.end(), pixels, pixels + image.width);
    }
    return image;
}

DecodedPng readPngBack(const std::string& path, bool withAlpha) {
    png_image description{};
    description.version = PNG_IMAGE_VERSION;
    DecodedPng image;
    if (!png_image_begin_read_from_file(&description, path.c_str())) {
        ADD_FAILURE() << path << ": " << description.message;
        return image;
    }
    // The format must be set before PNG_IMAGE_SIZE, which takes its channel count from it: 4 with
    // alpha, 3 without.
    description.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    image.width = static_cast<int>(description.width);
    image.height = static_cast<int>(description.height);
    image.pixels.resize(PNG_IMAGE_SIZE(description));
    EXPECT_TRUE(png_image_finish_read(&description, nullptr, image.pixels.data(), 0, nullptr))
        << path << ": " << description.message;
    return image;
}

}  // namespace vork::testing
