#pragma once
// The real window on Qt's offscreen platform, small archives to open in it,
// and a watcher that reads and answers every modal box it raises.

#include "tests/support/archive_fixtures.h"
#include "viewer/Unit1.h"

#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vork::testing {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
    QRect geometry;
    Qt::WindowFlags flags;
    bool windowVisible;  // whether the main window was on screen meanwhile
    bool minimised;
};

// Looks for a modal message box every few milliseconds, also inside the
// boxes' own event loops, records it and presses a key on it (Enter unless
// told otherwise). Each box is answered once, so every showing is counted.
// Told to, it first minimises each box as the window manager's button does,
// and looks again a moment later.
class BoxWatcher {
public:
    BoxWatcher();

    std::vector<SeenBox> seen;
    int answerKey = Qt::Key_Enter;
    bool minimiseFirst = false;

    QStringList texts() const;

private:
    void answerOpenBox();

    QTimer timer_;
    QPointer<QMessageBox> lastAnswered_;
    QPointer<QMessageBox> lastMinimised_;
};

// An archive of count one-tile pictures; picture n's tile lies at
// (16 * (n % 8), 16 * (n / 8 % 8)) and counts up from n + 1, on the
// distinct palette.
ArchiveContents picturesArchive(int count);

class ViewerTest : public ::testing::Test {
public:
    ViewerTest();
    ~ViewerTest() override;

    // Creates Form1 with the first argument and shows it; its temporary
    // picture is tempBmpPath, by default temp.bmp in the scratch directory.
    void start(const std::string& firstArgument = {}, const std::string& tempBmpPath = {});
    std::string writeArchive(const std::string& name, const ArchiveContents& contents) const;
    // Drops the files on the window as a file manager does and lets the
    // window handle them.
    void drop(const std::vector<std::string>& paths);
    void clickShow();
    // The view's pixels as on screen.
    QImage shownPixels() const;

    ScratchDir scratch;
    BoxWatcher boxes;
    std::unique_ptr<TForm1> form;
};

}  // namespace vork::testing
