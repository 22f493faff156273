#pragma once
// What the program sets on the application before its window exists.

class QApplication;

namespace vork {

// The application's name for the desktop is the application title; it is
// not made the display name, which X11 would append to the window's title.
// The application font is the window's, for boxes and menus too; Qt's own
// texts are Japanese.
void setUpApplication(QApplication& application);

}  // namespace vork
