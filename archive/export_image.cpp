#include "export_image.h"

#include "file_stream.h"
#include "picture_export.h"
#include "texts.h"
#include "window_operations.h"

namespace vork {

std::string ArchivePath;
std::int32_t ImageCount = 0;
ColorTable Palette{};
std::int32_t MaxX = 0;
std::int32_t MaxY = 0;

void CountImages() {
    ImageCount = 0;
    const FileStream archive = FileStream::openRead(ArchivePath);
    ImageCount = countImages(archive);
}

std::uint32_t ColorToRgbQuad(std::uint32_t color) { return colorToRgbQuad(color); }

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
    WindowOperations& window = CurrentWindowOperations();
    const BusyCaption busy(window);
    FileStream::create(path).close();

    std::optional<std::uint32_t> background;
    if (window.userBackgroundOn()) background = window.backgroundColor();
    RenderedPicture rendered = [&] {
        const FileStream archive = FileStream::openRead(ArchivePath);
        return renderPicture(archive, static_cast<std::uint32_t>(number), Palette, background);
    }();
    MaxX = rendered.picture.bounds.maxX;
    MaxY = rendered.picture.bounds.maxY;

    if (!rendered.bmp) {
        window.showMessage(kNoPictureMessage);
        return;
    }
    FileStream target = FileStream::create(path);
    target.write(*rendered.bmp);
    target.close();
}

}  // namespace vork
