#pragma once
// What the window managers do to the program's modal dialogs. A modal dialog
// is transient for the window it holds, and some window managers minimise the
// whole family together (openbox, which also keeps the minimise button
// whatever the Motif hints say): minimised, a dialog would take the main
// window along, and the program would wait on a dialog nobody sees.

class QDialog;

namespace vork {

// A minimise of dialog, by the window manager or anything else, is undone at
// once, for the dialog and for the window it holds.
void keepFromMinimising(QDialog& dialog);

// Only a title and a close button: a fixed box has nothing to minimise or
// maximise. Also keeps it from minimising.
void frameAsBox(QDialog& dialog);

}  // namespace vork
