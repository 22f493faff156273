// The view options: the background colour of the next export, and whether
// Image1 shows the picture at its own size or stretched to the window.

#include "viewer/Unit1.h"

#include <QColorDialog>

namespace vork {
namespace {

QColor qColorFromTColor(TColor color) {
    const Rgb rgb = rgbOfTColor(color);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

TColor tColorFromQColor(const QColor& color) {
    return tColorFromRgb({static_cast<std::uint8_t>(color.red()),
                          static_cast<std::uint8_t>(color.green()),
                          static_cast<std::uint8_t>(color.blue())});
}

}  // namespace

void TForm1::N3Click() { setUserBackgroundChecked(false); }

// The dialog opens at the colour last confirmed, black before the first;
// BackgroundColor changes only by confirming, so it is that colour.
void TForm1::N4Click() {
    QColorDialog& dialog = colorDialog();
    dialog.setCurrentColor(qColorFromTColor(BackgroundColor));
    if (dialog.exec() != QDialog::Accepted) return;
    BackgroundColor = tColorFromQColor(dialog.selectedColor());
    setUserBackgroundChecked(true);
}

void TForm1::N10Click() { setStretchChecked(false); }

void TForm1::N9Click() { setStretchChecked(true); }

}  // namespace vork
