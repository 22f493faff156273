/*
 * Keeps the newest caption and passes it to the window from a single-shot timer.
 */
#include "viewer/window_caption.h"

#include <QWidget>

namespace vork {
namespace {

constexpr int kFrameMs = 16;  // one frame at 60 Hz

}  // namespace

WindowCaption::WindowCaption(QWidget& window, const QString& text) : window_(window), text_(text) {
    window_.setWindowTitle(text_);
    frame_.setSingleShot(true);
    frame_.setInterval(kFrameMs);
    QObject::connect(&frame_, &QTimer::timeout, [this] { showOnTitleBar(); });
}

void WindowCaption::setText(const QString& text) {
    text_ = text;
    // A running timer is not restarted, so steady calls cannot postpone the update; it shows the
    // last text set.
    if (!frame_.isActive()) frame_.start();
}

void WindowCaption::showOnTitleBar() {
    if (window_.windowTitle() != text_) window_.setWindowTitle(text_);
}

}  // namespace vork
