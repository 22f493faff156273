// The viewer's start-up as vork74-pic-hacker runs it, ending once the first
// picture has been painted: then it writes one line to stdout and quits.
// viewer_bench times it from the spawn to that line.

#include "viewer/Unit1.h"
#include "viewer/application_setup.h"
#include "viewer/picture_view.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace {

// Quits once the view has painted a picture; the timer runs after the paint
// has been flushed to the window.
class FirstPictureWatcher final : public QObject {
public:
    explicit FirstPictureWatcher(vork::PictureView& view) : view_(view) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !view_.picture().isNull() && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, [] {
                std::puts("first picture on display");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    vork::PictureView& view_;
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    vork::setUpApplication(application);
    vork::TForm1 form(argc > 1 ? argv[1] : "");
    FirstPictureWatcher watcher(*form.Image1);
    form.Image1->installEventFilter(&watcher);
    form.show();
    return application.exec();
}
