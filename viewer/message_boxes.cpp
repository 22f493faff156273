#include "message_boxes.h"

#include "texts.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace vork {
namespace {

// Qt centres a box over its parent window; ours go to the middle of the
// screen, whatever the window's position.
class ScreenCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
    }
};

void showBox(QWidget* window, QMessageBox::Icon icon, const std::string& text) {
    ScreenCentredBox box(icon, QString::fromUtf8(kApplicationTitle), QString::fromUtf8(text),
                         QMessageBox::NoButton, window);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

}  // namespace

void ShowMessageBox(QWidget* window, const std::string& text) {
    showBox(window, QMessageBox::NoIcon, text);
}

void ShowErrorBox(QWidget* window, const std::string& text) {
    showBox(window, QMessageBox::Critical, text);
}

}  // namespace vork
