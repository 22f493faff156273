#pragma once
// The program's two modal boxes, both titled with the application title,
// centred on the screen, with one "OK" button that Enter and Esc also press,
// and only a close button in the title bar. Where the window manager shows
// a minimise button anyway, a minimised box comes straight back.

#include <string>

class QWidget;

namespace vork {

// A message to the user: no icon.
void showMessageBox(QWidget* window, const std::string& text);

// An error: the stop icon.
void showErrorBox(QWidget* window, const std::string& text);

}  // namespace vork
