#include "app/extract/sheet/sheet.h"

#include "app/extract/cli/program_message.h"
#include "app/extract/output/atomic_file.h"
#include "app/extract/output/output_file.h"
#include "app/extract/sheet/number_font.h"
#include "app/extract/sheet/png_stream.h"
#include "app/extract/sheet/sheet_layout.h"
#include "app/extract/sheet/sheet_picture.h"
#include "app/extract/sheet/sheet_selection.h"
#include "archive/archive_reader.h"
#include "archive/file_name.h"
#include "archive/file_stream.h"
#include "archive/rendered_picture.h"
#include "archive/save_name.h"
#include "archive/shown_text.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <malloc.h>

namespace vork {
namespace {

// Readable under a 128-pixel cell without crowding small ones.
constexpr int kNumberPixelSize = 12;

// libdeflate's fast matcher: a sheet of thousands of pictures is large, and
// a better level saves little on flat grounds and reduced pictures.
constexpr int kCompressionLevel = 4;

// Above what one cell's buffers take at the largest cell: a 512 x 512
// canvas, its RGB copy and the reduction's intermediate rows in doubles.
constexpr int kCellBufferBudget = 16 << 20;

Rgba colorOf(PaletteEntry entry, std::uint8_t alpha) {
    const Rgb rgb = rgbOfPaletteEntry(entry);
    return {rgb.red, rgb.green, rgb.blue, alpha};
}

// Black on a light ground, white on a dark one.
Rgba inkFor(Rgba ground) {
    const int luma = (299 * ground.red + 587 * ground.green + 114 * ground.blue) / 1000;
    return luma >= 128 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
}

void fill(RgbaCanvas& canvas, Rgba color) {
    for (std::size_t i = 0; i < canvas.pixels.size(); i += 4) {
        canvas.pixels[i] = color.red;
        canvas.pixels[i + 1] = color.green;
        canvas.pixels[i + 2] = color.blue;
        canvas.pixels[i + 3] = color.alpha;
    }
}

// Copies picture into band centred in the square whose top-left is left, top.
void place(RgbaCanvas& band, const RgbaCanvas& picture, int left, int top, int side) {
    left += (side - picture.width) / 2;
    top += (side - picture.height) / 2;
    for (int row = 0; row < picture.height; ++row) {
        std::copy_n(picture.at(0, row), picture.width * 4, band.at(left, top + row));
    }
}

class SheetPainter {
public:
    SheetPainter(const SheetOptions& options, const ColorTable& palette, const NumberFont& font,
                 const SheetLayout& layout)
        : options_(options),
          palette_(palette),
          font_(font),
          layout_(layout),
          ink_(inkFor(colorOf(palette[0], 255))) {}

    void drawCell(RgbaCanvas& band, int column, std::uint32_t number,
                  const Picture& picture) const {
        const int left = layout_.squareLeft(column);
        place(band, fitPicture(picture, palette_, layout_.side, options_.transparent), left,
              SheetLayout::squareTop(), layout_.side);
        const std::string text = formatPictureNumber(number);
        const int textLeft =
            column * layout_.cellWidth + (layout_.cellWidth - font_.textWidth(text)) / 2;
        font_.draw(band, textLeft, layout_.numberTop(), text, ink_);
    }

private:
    const SheetOptions& options_;
    const ColorTable& palette_;
    const NumberFont& font_;
    const SheetLayout& layout_;
    Rgba ink_;
};

// Draws the cells of one band, numbers[c] in column c, on all cores: cells
// do not overlap, so each worker draws its own.
void drawBand(RgbaCanvas& band, const std::vector<std::uint32_t>& numbers,
              const SheetSelection& pictures, const SheetPainter& painter) {
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr error;
    const auto work = [&] {
        try {
            for (std::size_t c = next++; c < numbers.size(); c = next++) {
                painter.drawCell(band, static_cast<int>(c), numbers[c],
                                 pictures.assemble(numbers[c]));
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            error = std::current_exception();
            next = numbers.size();
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < std::thread::hardware_concurrency(); ++i)
            helpers.emplace_back(work);
        work();
    }
    if (error) std::rethrow_exception(error);
}

std::string outputPath(const SheetOptions& options) {
    return options.output.empty() ? removeExtension(options.archive) + "_sheet.png"
                                  : options.output;
}

// Returns the signal that stopped the drawing, or 0 once the sheet is in place.
int drawSheet(const SheetOptions& options, const ByteSource& archive,
              const std::atomic<int>& stopSignal) {
    const StopRequest stop = [&stopSignal] { return stopSignal != 0; };
    SheetSelection pictures(archive, options, stop);
    if (stop()) return stopSignal;
    if (pictures.count() == 0) {
        throw std::runtime_error(quotedFileName(options.archive) +
                                 ": no picture to put on the sheet");
    }
    const ColorTable palette = readShownPalette(archive, options.background);
    const NumberFont font(kNumberPixelSize);
    if (!namesStandardOutput(outputPath(options))) {
        refuseOutputAmongInputs(outputPath(options), {{"the font", font.path()}});
    }
    const SheetLayout layout =
        layoutSheet(pictures.count(), options.cell, options.columns,
                    font.textWidth(formatPictureNumber(pictures.end() - 1)), font.lineHeight());
    const SheetPainter painter(options, palette, font, layout);
    const Rgba ground = colorOf(palette[0], options.transparent ? 0 : 255);
    PngStream png(outputPath(options), layout.width(), layout.height(), options.transparent,
                  kCompressionLevel);
    RgbaCanvas band(layout.width(), layout.cellHeight, ground);
    for (std::int64_t row = 0; row < layout.rows; ++row) {
        if (stop()) return stopSignal;
        fill(band, ground);
        std::vector<std::uint32_t> numbers;
        while (numbers.size() < static_cast<std::size_t>(layout.columns)) {
            const auto number = pictures.next();
            if (!number) break;
            numbers.push_back(*number);
        }
        drawBand(band, numbers, pictures, painter);
        png.writeRows(band, band.height);
    }
    // The last band's pictures may have been cut short.
    if (stop()) return stopSignal;
    png.finish();
    return 0;
}

}  // namespace

int runSheet(const SheetOptions& options, std::ostream& err, const std::atomic<int>& stopSignal) {
    // Every cell allocates and frees buffers of a few hundred KiB. Past the
    // default threshold glibc maps and unmaps each one, and the page faults
    // cost more than the drawing: keep them on the heap instead.
    mallopt(M_MMAP_THRESHOLD, kCellBufferBudget);
    mallopt(M_TRIM_THRESHOLD, 2 * kCellBufferBudget);
    return runWritingOneFile(outputPath(options), options.archive, err,
                             [&](const FileStream& archive) {
                                 const int signal = drawSheet(options, archive, stopSignal);
                                 if (signal == 0) return 0;
                                 err << programMessage("interrupted; no sheet written") << '\n';
                                 return 128 + signal;
                             });
}

}  // namespace vork
