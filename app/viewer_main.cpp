// vork74-pic-hacker: the viewer window. The first argument is an archive to
// open at start, or the hidden-mode keyword.

#include "Unit1.h"
#include "application_setup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);  // takes Qt's own options out of argv
    vork::SetUpApplication(application);
    vork::TForm1 form(argc > 1 ? argv[1] : "");
    form.show();
    return application.exec();
}
