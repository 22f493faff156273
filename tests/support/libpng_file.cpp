/*
 * Drives libpng's writer from the first byte to the last: header and filter choice, then the
 * optional palette and transparency chunks, then the pixel rows. Opening or encoding trouble
 * becomes a fatal gtest failure, which leaves writePng but not the test that called it.
 */
#include "tests/support/libpng_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace vork::testing {

void writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& samples, const PngForm& form) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, where setjmp then returns nonzero; FAIL leaves
    // the function, so the cleanup comes first.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        FAIL() << "libpng cannot write " << path;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, form.bitDepth, form.colorType,
                 form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    std::vector<png_color> palette;
    // An incomplete triple at the end is dropped: 7 bytes give 2 entries.
    for (std::size_t i = 0; i + 2 < form.palette.size(); i += 3) {
        palette.push_back({form.palette[i], form.palette[i + 1], form.palette[i + 2]});
    }
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!form.alphas.empty()) {
        png_set_tRNS(png, info, form.alphas.data(), int(form.alphas.size()), nullptr);
    }
    png_write_info(png, info);
    if (form.bitDepth < 8) png_set_packing(png);
    // The channel count follows from the sample count: 4 x 2 RGB pixels are 24 samples, 12 to a
    // row.
    const std::size_t rowBytes = samples.size() / std::size_t(height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(const_cast<png_bytep>(samples.data() + std::size_t(y) * rowBytes));
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

}  // namespace vork::testing
