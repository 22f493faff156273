/*
 * Holds Qt's messages back for as long as a StartUpMessages object lives. The constructor stores
 * the failure line and installs hold, which queues each message; the destructor restores Qt's
 * default handler and replays the queue in order through passOn.
 */
#include "app/start_up_messages.h"

#include <QByteArray>
#include <QMessageLogger>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vork {
namespace {

constexpr int kNoWindowSystem = 1;

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// The handler is a plain function, so what it holds lives here; one start
// at a time.
std::vector<HeldMessage> held;
std::string failure;

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs(failure.c_str(), stderr);
        std::fflush(stderr);
        // _Exit runs no destructors, so the queue is dropped, and Qt never gets to its abort().
        std::_Exit(kNoWindowSystem);
    }
    // The category is copied, since the context's pointer need not outlive this call.
    held.push_back({type, QByteArray(context.category), text});
}

void passOn(const HeldMessage& message) {
    const QMessageLogger logger(nullptr, 0, nullptr, message.category.constData());
    switch (message.type) {
        case QtDebugMsg:
            logger.debug("%s", qUtf8Printable(message.text));
            break;
        case QtInfoMsg:
            logger.info("%s", qUtf8Printable(message.text));
            break;
        case QtWarningMsg:
            logger.warning("%s", qUtf8Printable(message.text));
            break;
        default:
            logger.critical("%s", qUtf8Printable(message.text));
            break;
    }
}

}  // namespace

StartUpMessages::StartUpMessages(std::string failureLine) {
    failure = std::move(failureLine);
    qInstallMessageHandler(hold);
}

StartUpMessages::~StartUpMessages() {
    // This must come before the replay: with hold still installed, passOn would append to held
    // while the loop walks it.
    qInstallMessageHandler(nullptr);
    for (const HeldMessage& message : held) passOn(message);
    held.clear();
}

}  // namespace vork
