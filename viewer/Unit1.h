#pragma once
// The viewer's one window: its controls and menu under their designer names,
// the program state the window owns, and the handlers. Every handler that Qt
// calls runs through RunAtEventEdge (event_edge.h), so an error it raises
// ends in the error box and never unwinds into Qt.

#include "form_browse_window.h"
#include "window_caption.h"

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCloseEvent;
class QColorDialog;
class QDragEnterEvent;
class QDropEvent;
class QFileDialog;
class QLabel;
class QMenuBar;
class QScrollArea;
class QShowEvent;
class QToolButton;

namespace vork {

class PictureView;
class SpinEdit;
class FormWindowOperations;

extern bool Browsing;                  // true while an automatic run is active
extern std::uint32_t BackgroundColor;  // the user background, a TColor 0x00BBGGRR
extern std::int32_t BrowseInterval;    // milliseconds between the pictures of a run
extern std::string TempBmpPath;        // every picture shown goes through this file

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // firstArgument is the program's first command-line argument, empty when
    // there is none: the archive opened at start, or the hidden-mode keyword.
    explicit TForm1(std::string firstArgument = {});
    ~TForm1() override;

    // Controls.
    QLabel* Label1;
    SpinEdit* SpinEdit1;
    QToolButton* SpeedButton1;
    QScrollArea* ScrollBox1;
    PictureView* Image1;
    QColorDialog* ColorDialog1;
    QFileDialog* SD;

    // Menu. Submenus are the QAction that opens them (N5, N1, N2).
    QMenuBar* MainMenu1;
    QAction* Save1;
    QAction* SaveAs1;
    QAction* N5;
    QAction* N6;
    QAction* N8;
    QAction* N7;
    QAction* N11;
    QAction* N1;
    QAction* N3;
    QAction* N4;
    QAction* N2;
    QAction* N10;
    QAction* N9;

    // Opening and showing.
    void FormCreate();
    void FormShow();
    void WMDropFiles(const std::vector<std::string>& names);
    void N7Click();
    void SpeedButton1Click();
    void SpinEdit1Change();

    // The range rule: 0 <= n < ImageCount, the upper bound lifted in hidden mode.
    bool inRange(std::int64_t number) const;
    // Hidden mode: the first argument, ASCII lower-cased, is "tuvi".
    bool hiddenMode() const;
    // Exports picture number to TempBmpPath and loads that file into Image1.
    // Throws what the export or the loading throws; Image1 keeps its picture then.
    void showPicture(std::int32_t number);
    // The caption: the title, or the busy marker while an export runs. The
    // title bar follows it within a frame.
    const QString& caption() const { return caption_.text(); }
    void setCaption(const QString& text) { caption_.setText(text); }
    // Enables or disables SpinEdit1, Save1, SaveAs1 and N5 together.
    void setArchiveControlsEnabled(bool enabled);

    // Saving, automatic browsing and view options (their own sources).
    void Save1Click();
    void SaveAs1Click();
    void N6Click();
    void N8Click();
    void N11Click();
    void N3Click();
    void N4Click();
    void N9Click();
    void N10Click();

    // Writes the bytes of the file last loaded into Image1 to path; does
    // nothing when no file has been loaded yet. Throws StreamError naming path.
    void savePicture(const std::string& path);

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the window ends an automatic run first.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setUpWindow();
    void createControls();
    void createMenu();
    void connectMenuItems();
    void centreOnScreen();
    // Runs handler when item is triggered, at the event edge. An item with a
    // shortcut does nothing while a menu holding it is disabled: Qt lets the
    // key through whatever the menus' states. A checkable item gets back the
    // check state it had: the handlers set check marks.
    void onClick(QAction* item, void (TForm1::*handler)());
    // The one way an archive is opened, whatever asked for it.
    void openArchive(const std::string& name);
    void startBrowsing(BrowseRun::Mode mode);
    void chooseDisplayMode(QAction* item);

    std::string firstArgument_;
    WindowCaption caption_;
    std::unique_ptr<FormWindowOperations> windowOperations_;
    FormBrowseWindow browseWindow_{*this};
    BrowseRun browseRun_{browseWindow_};
};

extern TForm1* Form1;

}  // namespace vork
