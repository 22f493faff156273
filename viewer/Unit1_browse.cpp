// The automatic run's commands: start, with or without saving, and the
// interval between pictures, and what the run sees of the window. Stop is
// N7Click (Unit1.cpp).

#include "viewer/Unit1.h"

#include "archive/export_image.h"
#include "archive/save_name.h"
#include "viewer/event_edge.h"
#include "viewer/interval_parser.h"
#include "viewer/message_boxes.h"
#include "viewer/modal_frame.h"
#include "viewer/spin_edit.h"
#include "viewer/viewer_texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>

namespace vork {

std::int32_t BrowseInterval = 0;

void TForm1::N6Click() { startBrowsing(BrowseRun::Mode::ViewOnly); }

void TForm1::N8Click() { startBrowsing(BrowseRun::Mode::Saving); }

void TForm1::startBrowsing(BrowseRun::Mode mode) {
    if (!inRange(SpinEdit1->value())) {
        showMessageBox(this, kOutOfRangeMessage);
        return;
    }
    browseRun_.start(mode);
}

// The text may be decimal or hexadecimal; one that is not an integer leaves
// the interval as it was and ends in the error box.
void TForm1::N11Click() {
    QInputDialog dialog(this);
    dialog.setWindowTitle(QString::fromUtf8(kIntervalCaption));
    dialog.setLabelText(QString::fromUtf8(kIntervalPrompt));
    dialog.setTextValue(QString::number(BrowseInterval));
    frameAsBox(dialog);
    if (dialog.exec() == QDialog::Accepted) {
        BrowseInterval = parseInterval(dialog.textValue().toStdString());
    }
}

bool TForm1::browsing() const { return Browsing; }

std::int32_t TForm1::selectorValue() const { return SpinEdit1->value(); }

void TForm1::setSelectorValue(std::int32_t value) { SpinEdit1->setValue(value); }

std::int32_t TForm1::imageCount() const { return ImageCount; }

std::int32_t TForm1::interval() const { return BrowseInterval; }

bool TForm1::readyForPicture() const {
    return QApplication::activeModalWidget() == nullptr && !exportUnderWay();
}

void TForm1::savePicture(std::int32_t number) {
    saveLoadedPicture(saveNameFor(ArchivePath, number));
}

void TForm1::reportError(std::exception_ptr error) {
    runAtEventEdge(this, [&] { std::rethrow_exception(error); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    browseRun_.stop();
    QMainWindow::closeEvent(event);
}

}  // namespace vork
