/*
 * Drives a TForm1 through Qt events while a repeating timer reads and closes the message boxes it
 * raises. A call that waits on a modal box still returns, because the box's own event loop keeps
 * the timer firing. Tests write an archive, call start, then drop files or click, and afterwards
 * read boxes.seen or the view's pixels; form is null until start has run.
 */
#include "tests/viewer/viewer_fixture.h"

#include "archive/export_image.h"
#include "viewer/picture_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

namespace vork::testing {

BoxWatcher::BoxWatcher() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { answerOpenBox(); });
    timer_.start();
}

QStringList BoxWatcher::texts() const {
    QStringList result;
    for (const SeenBox& box : seen) result.append(box.text);
    return result;
}

void BoxWatcher::answerOpenBox() {
    // The cast gives null for other modal dialogs too, so a colour or file dialog is left to
    // whoever answers it.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    // Both remembered boxes are QPointers, which turn null when a box is deleted, so a later box
    // at the same address is not taken for one already handled.
    if (minimiseFirst && box != lastMinimised_) {
        lastMinimised_ = box;
        box->setWindowState(box->windowState() | Qt::WindowMinimized);
        return;
    }
    QStringList buttons;
    for (QAbstractButton* button : box->buttons()) buttons.append(button->text());
    seen.push_back(
        {box->windowTitle(), box->text(), box->icon(), buttons, box->frameGeometry(),
         box->windowFlags(),
         Form1 != nullptr && Form1->windowHandle() != nullptr && Form1->windowHandle()->isVisible(),
         box->isMinimized()});
    // A box the key did not close is counted again and then closed, so the
    // test fails instead of hanging.
    if (box == lastAnswered_) {
        box->done(0);
        return;
    }
    lastAnswered_ = box;
    QTest::keyClick(box, static_cast<Qt::Key>(answerKey));
}

ArchiveContents picturesArchive(int count) {
    ArchiveContents contents;
    contents.palette = distinctPalette();
    for (int n = 0; n < count; ++n) {
        // Picture 9 has its tile at (16, 16) and counts from 10. Positions repeat from picture 64
        // on, and the start value wraps to 0 at picture 255.
        const auto x = static_cast<std::uint16_t>(16 * (n % 8));
        const auto y = static_cast<std::uint16_t>(16 * (n / 8 % 8));
        contents.addPicture({countingTile(x, y, static_cast<std::uint8_t>(n + 1))});
    }
    return contents;
}

ViewerTest::ViewerTest() {
    // These globals outlive a single test, so they are cleared before each one.
    ArchivePath.clear();
    ImageCount = 0;
    BrowseInterval = 0;
}

ViewerTest::~ViewerTest() { form.reset(); }

void ViewerTest::start(const std::string& firstArgument, const std::string& tempBmpPath) {
    // On a second call the new window is built while the old one still holds temp.bmp, so it takes
    // another file; reset form first to avoid that.
    form = std::make_unique<TForm1>(firstArgument,
                                    tempBmpPath.empty() ? scratch.path("temp.bmp") : tempBmpPath);
    form->show();
}

std::string ViewerTest::writeArchive(const std::string& name,
                                     const ArchiveContents& contents) const {
    return scratch.write(name, encodeArchive(contents));
}

void ViewerTest::drop(const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    QMimeData data;
    data.setUrls(urls);
    const QPointF where(form->width() / 2.0, form->height() / 2.0);
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &dropped);
    QCoreApplication::processEvents();
}

void ViewerTest::clickShow() { QTest::mouseClick(form->SpeedButton1, Qt::LeftButton); }

QImage ViewerTest::shownPixels() const {
    return form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace vork::testing
