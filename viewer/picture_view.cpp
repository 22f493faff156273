/*
 * Keeps a loaded BMP both as raw bytes and as a decoded image, and paints the hint, the image or
 * bare background. A hint takes precedence over the picture and makes the view clickable. Loading
 * and the setters only schedule a repaint through update(), so paintEvent draws from the members
 * as they stand when it runs.
 */
#include "viewer/picture_view.h"

#include "archive/file_stream.h"
#include "viewer/error_text.h"
#include "viewer/viewer_texts.h"

#include <QMouseEvent>
#include <QPainter>

namespace vork {
namespace {

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    const FileStream file = FileStream::openRead(path);
    std::vector<std::uint8_t> bytes(file.size());
    // Cut to what readAt returns, so a short read leaves no zero bytes at the end.
    bytes.resize(file.readAt(0, bytes));
    return bytes;
}

// The picture in a form that paints without conversion; null for no bytes.
QImage decodeBmp(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    if (bytes.empty()) return {};
    const QImage image =
        QImage::fromData(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size())),
                         "BMP");
    if (image.isNull()) throw ViewerError(fileErrorText(kCannotLoadText, path, kNotBmpReason));
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    // Qt does not clear an opaque widget first, so paintEvent has to cover the whole area; its
    // fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void PictureView::loadFromFile(const std::string& path) {
    std::vector<std::uint8_t> bytes = readWholeFile(path);
    // Decoding can throw, so it finishes before either member changes; the bytes are moved last
    // because decodeBmp reads them.
    picture_ = decodeBmp(bytes, path);
    loadedFile_ = std::move(bytes);
    update();
}

void PictureView::setStretch(bool stretch) {
    stretch_ = stretch;
    update();
}

void PictureView::setHint(const QString& hint) {
    hint_ = hint;
    if (hint_.isEmpty()) {
        unsetCursor();
    } else {
        setCursor(Qt::PointingHandCursor);
    }
    update();
}

// Without SmoothPixmapTransform QPainter scales by nearest neighbour.
void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!hint_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, hint_);
        return;
    }
    if (picture_.isNull()) return;
    if (stretch_) {
        painter.drawImage(rect(), picture_);
    } else {
        painter.drawImage(QPoint(0, 0), picture_);
    }
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    // A press inside the view that is released outside it does not count as a click.
    if (!hint_.isEmpty() && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        emit hintClicked();
    }
}

}  // namespace vork
