/*
 * Hides the popup of each completer the dialog owns when it finishes, looked up then so that
 * later-made completers count too.
 */
#include "viewer/file_dialog_completions.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>

namespace vork {

void closeCompletionsWithDialog(QFileDialog& dialog) {
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog] {
        for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
            completer->popup()->hide();
        }
    });
}

}  // namespace vork
