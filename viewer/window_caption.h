#pragma once
// The window's caption as the program sees it: the title, or the busy marker
// while an export runs. The export sets and restores it for every picture,
// thousands of times a second in a fast run; the window system is told the
// caption at most once a frame, and only when it differs from the title bar,
// so the desktop is not flooded with title changes.

#include <QString>
#include <QTimer>

class QWidget;

namespace vork {

class WindowCaption {
public:
    // Shows text on window's title bar at once.
    WindowCaption(QWidget& window, const QString& text);

    const QString& text() const { return text_; }
    // Takes effect at once for text(); the title bar follows within a frame.
    void setText(const QString& text);

private:
    void showOnTitleBar();

    QWidget& window_;
    QString text_;
    QTimer frame_;
};

}  // namespace vork
