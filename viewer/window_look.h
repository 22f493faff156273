#pragma once
// What the program's windows share: the font they are drawn in and their
// place in the middle of the screen.

#include <QFont>

class QWidget;

namespace vork {

// "ＭＳ Ｐゴシック" at the designed pixel size; the substitute stands in for
// it where it is missing (setUpApplication).
QFont programFont();

// Puts window's frame in the middle of its screen's available area. The
// frame is known once the window exists; where the window manager adds it
// only later, the window is a few pixels off centre.
void centreOnScreen(QWidget& window);

}  // namespace vork
