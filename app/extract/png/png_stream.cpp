#include "png/png_stream.h"

#include "output/output_file.h"

#include <png.h>

#include <csetjmp>
#include <exception>
#include <stdexcept>

namespace vork {

struct PngStreamState {
    OutputFile file;
    std::exception_ptr writeError;
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit PngStreamState(const std::string& path) : file(path) {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png) info = png_create_info_struct(png);
        if (!png || !info) {
            png_destroy_write_struct(&png, &info);
            throw std::runtime_error("Cannot start the PNG encoder");
        }
    }
    ~PngStreamState() { png_destroy_write_struct(&png, &info); }
    PngStreamState(const PngStreamState&) = delete;
    PngStreamState& operator=(const PngStreamState&) = delete;
};

namespace {

void writeToFile(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngStreamState*>(png_get_io_ptr(png));
    try {
        state->file.write({data, length});
    } catch (...) {
        state->writeError = std::current_exception();
        png_error(png, "write failed");
    }
}

constexpr int kCompressionLevel = 3;

void flushNothing(png_structp) {}

// libpng reports errors by longjmp back into these functions, so nothing
// between setjmp and their end owns resources.
bool writeHeader(png_structp png, png_infop info, int width, std::int64_t height, bool withAlpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    // libpng's default limit of a million rows guards readers against
    // hostile files; a PNG may have 2^31 - 1 rows, and a tall sheet needs them.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // zlib's fast matcher: a sheet of thousands of pictures compresses in
    // half the time of the default level for a file about a tenth larger.
    png_set_compression_level(png, kCompressionLevel);
    png_write_info(png, info);
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    return true;
}

bool writeBand(png_structp png, const RgbaCanvas& band, int rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int row = 0; row < rows; ++row) png_write_row(png, band.at(0, row));
    return true;
}

bool writeEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

PngStream::PngStream(const std::string& path, int width, std::int64_t height, bool withAlpha)
    : state_(std::make_unique<PngStreamState>(path)) {
    png_set_write_fn(state_->png, state_.get(), writeToFile, flushNothing);
    check(writeHeader(state_->png, state_->info, width, height, withAlpha));
}

PngStream::~PngStream() = default;

void PngStream::writeRows(const RgbaCanvas& band, int rows) {
    check(writeBand(state_->png, band, rows));
}

void PngStream::finish() {
    check(writeEnd(state_->png));
    state_->file.commit();
}

void PngStream::check(bool succeeded) {
    if (succeeded) return;
    if (state_->writeError) std::rethrow_exception(state_->writeError);
    throw std::runtime_error("Cannot encode the sheet as PNG");
}

}  // namespace vork
