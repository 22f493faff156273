/*
 * Forwards the export's calls to the form, decoding the caption from UTF-8; the background colour
 * alone is read without going through form_.
 */
#include "form_window_operations.h"

#include "Unit1.h"
#include "message_boxes.h"

#include <QAction>

namespace vork {

void FormWindowOperations::setCaption(const std::string& text) {
    form_.setCaption(QString::fromUtf8(text));
}

void FormWindowOperations::showMessage(const std::string& text) { ShowMessageBox(&form_, text); }

bool FormWindowOperations::userBackgroundOn() const { return form_.N4->isChecked(); }

std::uint32_t FormWindowOperations::backgroundColor() const { return BackgroundColor; }

}  // namespace vork
