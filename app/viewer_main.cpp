// vork74-pic-hacker: the viewer window. The first argument is an archive to
// open at start, or the hidden-mode keyword.

#include "app/quit_on_stop_signals.h"
#include "app/start_up_messages.h"
#include "app/viewer_command_line.h"
#include "viewer/Unit1.h"
#include "viewer/application_setup.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>

#include <csignal>
#include <iostream>
#include <optional>

namespace {

constexpr int kUsageError = 2;

// The theme icon's PNGs, built into the program, so that an uninstalled
// program has its icon too.
QIcon windowIcon() {
    QIcon icon;
    QDirIterator sizes(":/icons", {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    while (sizes.hasNext()) icon.addFile(sizes.next());
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    vork::noteStopSignals();
    // A write past the file-size limit (ulimit -f) then fails as on a full
    // disk and ends in the error box, instead of killing the window.
    std::signal(SIGXFSZ, SIG_IGN);

    // The command line is read before the window system is reached, so that
    // --help, --version and a usage error need no display.
    using Action = vork::ViewerCommandLine::Action;
    const auto command = vork::parseViewerCommandLine(argc, argv);
    if (command.action == Action::ShowHelp || command.action == Action::ShowVersion) {
        std::cout << command.text;
        return 0;
    }
    if (command.action == Action::Fail) {
        std::cerr << command.text;
        return kUsageError;
    }

    std::optional<vork::StartUpMessages> startUp(
        std::in_place, vork::noDisplayNotice(qEnvironmentVariable("DISPLAY").toStdString()));
    QApplication application(argc, argv);  // takes the window system's options out of argv
    startUp.reset();
    if (const auto notice = vork::missingArchiveNotice(command.archive)) std::cerr << *notice;
    std::cerr << vork::ignoredArgumentsNotice(command.ignored);

    vork::setUpApplication(application);
    QApplication::setWindowIcon(windowIcon());
    QApplication::setDesktopFileName("org.vork74.pic_hacker");
    vork::quitOnStopSignals(application);
    vork::TForm1 form(command.archive);
    form.show();
    // A signal noted before the window's loop began ended any box shown
    // meanwhile, and the loop is not begun.
    const int status = vork::stopSignalReceived() != 0 ? 0 : application.exec();
    // As a shell reports a program a signal ended; the window closes first.
    const int signal = vork::stopSignalReceived();
    return signal != 0 ? 128 + signal : status;
}
