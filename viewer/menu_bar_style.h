#pragma once
// The menu bar's item under the keyboard (after Alt, or after a menu was
// closed with Esc) is drawn highlighted, as a pressed item is: some styles
// draw nothing for it, and Return would run an item that does not look
// selected.

class QMenuBar;

namespace vork {

void showKeyboardSelection(QMenuBar& menuBar);

}  // namespace vork
