/*
 * Counts the pictures of the archive at ArchivePath and exports one of them by number. An export
 * empties the target, renders while the archive is open, stores the palette and bounds in the
 * globals and only then writes the file. The globals are plain shared state, so calls must not
 * overlap.
 */
#include "archive/export_image.h"

#include "archive/bmp_encoder.h"
#include "archive/file_stream.h"
#include "archive/rendered_picture.h"
#include "archive/texts.h"
#include "archive/window_operations.h"

namespace vork {

std::string ArchivePath;
std::int32_t ImageCount = 0;
ColorTable Palette{};
std::int32_t MaxX = 0;
std::int32_t MaxY = 0;

void CountImages() {
    // Zeroed before the open, so that a throw does not leave the count of an earlier archive.
    ImageCount = 0;
    const FileStream archive = FileStream::openRead(ArchivePath);
    ImageCount = countMarkedRun(archive);
}

PaletteEntry ColorToRgbQuad(TColor color) { return paletteEntryFromTColor(color); }

namespace {

// Puts the title back however the export ends.
class BusyCaption {
public:
    explicit BusyCaption(WindowOperations& window) : window_(window) {
        window_.setCaption(kBusyCaption);
    }
    ~BusyCaption() { window_.setCaption(kWindowTitle); }
    BusyCaption(const BusyCaption&) = delete;
    BusyCaption& operator=(const BusyCaption&) = delete;

private:
    WindowOperations& window_;
};

}  // namespace

void ExportImageToBmp(const std::string& path, std::int32_t number) {
    WindowOperations& window = currentWindowOperations();
    const BusyCaption busy(window);
    // Closing gives up the lock, so the second create below can take it again. A target that
    // cannot be created throws here, before the archive is read.
    FileStream::create(path).close();

    std::optional<TColor> background;
    if (window.userBackgroundOn()) background = window.backgroundColor();
    // The lambda's scope closes the archive before the message is shown or the target written.
    // Palette goes in as the last export left it.
    const RenderedPicture rendered = [&] {
        const FileStream archive = FileStream::openRead(ArchivePath);
        return renderPicture(archive, static_cast<std::uint32_t>(number), background, {}, Palette);
    }();
    // Set before the check below, so a number without a picture changes these globals too.
    Palette = rendered.palette;
    MaxX = rendered.picture.bounds.maxX;
    MaxY = rendered.picture.bounds.maxY;

    if (!rendered.holdsPicture()) {
        window.showMessage(kNoPictureMessage);
        return;
    }
    FileStream target = FileStream::create(path);
    target.write(encodeBmp(rendered.picture, rendered.palette));
    // Closed explicitly because the destructor would drop a close error, which this throws.
    target.close();
}

}  // namespace vork
