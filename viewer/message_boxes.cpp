#include "viewer/message_boxes.h"

#include "viewer/modal_frame.h"
#include "viewer/viewer_texts.h"
#include "viewer/window_look.h"

#include <QShowEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace vork {
namespace {

// Room for the window manager's icon and buttons beside the title.
constexpr int kTitleBarFurnitureWidth = 128;

// A message box that stays where it is put while the program waits on it.
class ModalBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt centres a box over its parent window; ours go to the middle of the
    // screen, whatever the window's position. Only when the box opens: the
    // window manager's own show on coming back from minimised must not move it.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!event->spontaneous()) centreOnScreen(*this);
    }
};

// Qt sizes a box to its text alone; a row as wide as the title keeps the
// window manager from cutting the title short.
void makeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int width = title.horizontalAdvance(box.windowTitle()) + kTitleBarFurnitureWidth;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void showBox(QWidget* window, QMessageBox::Icon icon, const std::string& text) {
    ModalBox box(icon, QString::fromUtf8(kApplicationTitle), QString::fromUtf8(text),
                 QMessageBox::NoButton, window);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    makeRoomForTitle(box);
    frameAsBox(box);
    box.exec();
}

}  // namespace

void showMessageBox(QWidget* window, const std::string& text) {
    showBox(window, QMessageBox::NoIcon, text);
}

void showErrorBox(QWidget* window, const std::string& text) {
    showBox(window, QMessageBox::Critical, text);
}

}  // namespace vork
