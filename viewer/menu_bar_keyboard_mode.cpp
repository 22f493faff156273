#include "viewer/menu_bar_keyboard_mode.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenuBar>

namespace vork {
namespace {

// Watches the presses of the whole application, since the controls that
// take no focus accept theirs before the window would see them.
class KeyboardModeEnder final : public QObject {
public:
    explicit KeyboardModeEnder(QMenuBar& menuBar) : QObject(&menuBar), menuBar_(menuBar) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && menuBar_.hasFocus()) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() == menuBar_.window() && widget != &menuBar_ &&
                !menuBar_.isAncestorOf(widget)) {
                endKeyboardMode();
            }
        }
        return false;
    }

private:
    // QMenuBar leaves keyboard mode when it loses the focus, and then hands
    // the focus back to the control that had it before; it has no public
    // call for that, so it is told that it lost the focus.
    void endKeyboardMode() {
        QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(&menuBar_, &focusOut);
    }

    QMenuBar& menuBar_;
};

}  // namespace

void endKeyboardModeOnClick(QMenuBar& menuBar) { new KeyboardModeEnder(menuBar); }

}  // namespace vork
