#pragma once
// Qt's own file dialog completes a name as it is typed in a popup list of its
// own. Return pressed while that list shows closes the dialog but not the
// list, which then stays drawn over the window until the next click.

class QFileDialog;

namespace vork {

// Whenever dialog closes, its lists of completions close with it.
void closeCompletionsWithDialog(QFileDialog& dialog);

}  // namespace vork
