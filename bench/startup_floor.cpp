// The floor for any Qt window here: a main window with a menu bar and a
// label in the viewer's font, and nothing else. Like viewer_startup_probe it
// writes one line to stdout once the label has been painted, and quits.

#include "viewer/viewer_texts.h"
#include "viewer/window_look.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>

namespace {

class FirstPaintWatcher final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, [] {
                std::puts("first paint on display");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QFont::insertSubstitution(QString::fromUtf8(vork::kFontFamily),
                              QString::fromUtf8(vork::kSubstituteFontFamily));
    application.setFont(vork::programFont());
    QMainWindow window;
    window.menuBar()->addAction(QStringLiteral("File"));
    auto* label = new QLabel(QStringLiteral("label"), &window);
    window.setCentralWidget(label);
    FirstPaintWatcher watcher;
    label->installEventFilter(&watcher);
    window.resize(438, 439);
    window.show();
    return application.exec();
}
