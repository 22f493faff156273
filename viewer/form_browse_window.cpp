/*
 * Connects the automatic run to the main window. The selector, the start items, the caption and
 * the picture calls go through form_, while the run flag, picture count, interval and archive path
 * are read without it. The class keeps no state beyond that reference.
 */
#include "form_browse_window.h"

#include "Unit1.h"
#include "event_edge.h"
#include "export_image.h"
#include "save_name.h"
#include "spin_edit.h"
#include "texts.h"

#include <QAction>
#include <QApplication>

namespace vork {

bool FormBrowseWindow::browsing() const { return Browsing; }

void FormBrowseWindow::setBrowsing(bool on) {
    Browsing = on;
    form_.N6->setEnabled(!on);
    form_.N8->setEnabled(!on);
}

std::int32_t FormBrowseWindow::selectorValue() const { return form_.SpinEdit1->value(); }

void FormBrowseWindow::setSelectorValue(std::int32_t value) { form_.SpinEdit1->setValue(value); }

std::int32_t FormBrowseWindow::imageCount() const { return ImageCount; }

std::int32_t FormBrowseWindow::interval() const { return BrowseInterval; }

bool FormBrowseWindow::readyForPicture() const {
    // Any caption other than the title holds the run until the title is back.
    return QApplication::activeModalWidget() == nullptr &&
           form_.caption() == QString::fromUtf8(kWindowTitle);
}

void FormBrowseWindow::showPicture(std::int32_t number) { form_.showPicture(number); }

void FormBrowseWindow::savePicture(std::int32_t number) {
    form_.savePicture(GeneratedSaveName(ArchivePath, number));
}

void FormBrowseWindow::reportError(std::exception_ptr error) {
    // Thrown again inside the handler, so the stored error takes the event edge's usual route.
    RunAtEventEdge(&form_, [&] { std::rethrow_exception(error); });
}

}  // namespace vork
