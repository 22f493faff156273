// Saving the picture on display: at once under its generated name, or under
// a name chosen in the save dialog.

#include "viewer/Unit1.h"

#include "archive/export_image.h"
#include "archive/file_identity.h"
#include "archive/save_name.h"
#include "viewer/error_text.h"
#include "viewer/picture_view.h"
#include "viewer/saved_picture.h"
#include "viewer/spin_edit.h"
#include "viewer/viewer_texts.h"

#include <QFile>
#include <QFileDialog>

namespace vork {

// The number in the name is the selector's, which after a stopped run stands
// one past the picture on display.
void TForm1::Save1Click() {
    const std::string name = saveNameFor(ArchivePath, SpinEdit1->value());
    if (!ArchivePath.empty()) saveLoadedPicture(name);
}

// SD adds no extension and asks nothing before overwriting (saveDialog).
void TForm1::SaveAs1Click() {
    const std::string name = saveNameFor(ArchivePath, SpinEdit1->value());
    QFileDialog& dialog = saveDialog();
    dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(name)));
    if (dialog.exec() != QDialog::Accepted || ArchivePath.empty()) return;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty()) saveLoadedPicture(QFile::encodeName(chosen.first()).toStdString());
}

// The loaded file's own bytes: a saved picture is the exported BMP whatever
// the display mode, and an empty file saves as an empty file. The program
// never changes an archive, so the open one is no target under any of its
// names; it is checked before the target is created, which would empty it.
// Another window saving the same name is waited for (writeSavedPicture).
void TForm1::saveLoadedPicture(const std::string& path) {
    const std::optional<std::vector<std::uint8_t>>& bytes = Image1->loadedFile();
    if (!bytes) return;
    if (isSameFile(path, ArchivePath)) {
        throw ViewerError(fileErrorText(kCannotSaveText, path, kOpenArchiveReason));
    }
    writeSavedPicture(path, *bytes);
}

}  // namespace vork
