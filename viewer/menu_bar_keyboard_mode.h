#pragma once
// The menu bar's keyboard mode (after Alt, or after a menu was closed with
// Esc) holds the keys: typed digits go to the menu bar, not to the control
// that had the focus. A click anywhere else in the menu bar's window ends
// that mode, as on other desktops, and the focus goes back to where it was;
// a click on a control that takes no focus (the picture, the label) ends it
// as well.

class QMenuBar;

namespace vork {

void endKeyboardModeOnClick(QMenuBar& menuBar);

}  // namespace vork
