#pragma once
// Answers the program's own dialogs (save, colour, interval) the way a person
// would: waits, also inside the dialog's own event loop, until one of the
// given type is the active modal widget, then hands it to the answer once.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>

namespace vork::testing {

template <typename Dialog>
class AnswerDialog {
public:
    explicit AnswerDialog(std::function<void(Dialog&)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerOpenDialog(); });
        timer_.start();
    }

    bool answered() const { return answered_; }

private:
    void answerOpenDialog() {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        timer_.stop();
        answered_ = true;
        answer_(*dialog);
    }

    std::function<void(Dialog&)> answer_;
    QTimer timer_;
    bool answered_ = false;
};

// Types path into the file-name box, as a person types a full path, and
// presses "Save" or "Open".
inline void chooseFile(QFileDialog& dialog, const std::string& path) {
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
        ->setText(QString::fromStdString(path));
    static_cast<QDialog&>(dialog).accept();  // QFileDialog's own accept() checks the name
}

inline void saveAs(QFileDialog& dialog, const std::string& path) { chooseFile(dialog, path); }

}  // namespace vork::testing
