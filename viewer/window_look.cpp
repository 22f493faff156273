/*
 * Builds the shared font and centres windows by their frames.
 */
#include "viewer/window_look.h"

#include "viewer/viewer_texts.h"

#include <QScreen>
#include <QWidget>

namespace vork {

QFont programFont() {
    QFont font(QString::fromUtf8(kFontFamily));
    font.setPixelSize(kFontPixelSize);
    return font;
}

void centreOnScreen(QWidget& window) {
    QRect frame = window.frameGeometry();
    // Moves the rectangle without resizing it, so its top left is the position move expects, frame
    // included.
    frame.moveCenter(window.screen()->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace vork
