#include "viewer/modal_frame.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>

namespace vork {
namespace {

// Restores the dialog it watches, and the window that holds it, once the
// minimise has gone through; undone inside the state change itself, the
// window manager would minimise it again.
class MinimiseUndoer final : public QObject {
public:
    explicit MinimiseUndoer(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::WindowStateChange &&
            dialog_.isMinimized()) {
            QTimer::singleShot(0, &dialog_, [this] {
                if (QWidget* parent = dialog_.parentWidget()) restore(*parent->window());
                restore(dialog_);
            });
        }
        return false;
    }

private:
    static void restore(QWidget& window) {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }

    QDialog& dialog_;
};

}  // namespace

void keepFromMinimising(QDialog& dialog) { dialog.installEventFilter(new MinimiseUndoer(dialog)); }

void frameAsBox(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    keepFromMinimising(dialog);
}

}  // namespace vork
