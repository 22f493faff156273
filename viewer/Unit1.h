#pragma once
// The viewer's one window: its controls and menu under their designer names,
// the program state the window owns, and the handlers. Every handler that Qt
// calls runs through runAtEventEdge (event_edge.h), so an error it raises
// ends in the error box and never unwinds into Qt. The window is itself what
// the export (WindowOperations) and the automatic run (BrowseWindow) see of
// it; only they call those operations.

#include "archive/color.h"
#include "archive/window_operations.h"
#include "viewer/browse_run.h"
#include "viewer/temp_bmp_path.h"
#include "viewer/temp_picture.h"
#include "viewer/window_caption.h"

#include <QMainWindow>

#include <cstdint>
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

extern bool Browsing;                // true while an automatic run is active
extern TColor BackgroundColor;       // the user background
extern std::int32_t BrowseInterval;  // milliseconds between the pictures of a run

class TForm1 : public QMainWindow, private WindowOperations, private BrowseWindow {
    Q_OBJECT

public:
    // firstArgument is the program's first command-line argument, empty when
    // there is none: the archive opened at start, or the hidden-mode keyword.
    // sharedTempBmpPath is the program's temp.bmp, which the window uses
    // unless another window does (TempPicture).
    explicit TForm1(std::string firstArgument = {},
                    const std::string& sharedTempBmpPath = defaultTempBmpPath());
    ~TForm1() override;

    // Every picture this window shows goes through this file.
    const std::string& TempBmpPath() const { return tempPicture_.path(); }

    // Controls.
    QLabel* Label1;
    SpinEdit* SpinEdit1;
    QToolButton* SpeedButton1;
    QScrollArea* ScrollBox1;
    PictureView* Image1;
    // The dialogs exist from their first use on: made at start, the save
    // dialog would read the working directory before the window appears.
    QColorDialog* ColorDialog1 = nullptr;
    QFileDialog* SD = nullptr;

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
    // Asks for an archive in the open dialog and opens it as a dropped file.
    void openChosenFile();
    void N7Click();
    void SpeedButton1Click();
    void SpinEdit1Change();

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
    // ColorDialog1, SD and the open dialog, made when first asked for.
    QColorDialog& colorDialog();
    QFileDialog& saveDialog();
    QFileDialog& openDialog();
    // Ctrl+O and a click on the empty view, the ways in besides the command
    // line and drops; the menu bar keeps its items.
    void connectOpening();
    // Runs handler when item is triggered, at the event edge. An item with a
    // shortcut does nothing while a menu holding it is disabled: Qt lets the
    // key through whatever the menus' states. A checkable item gets back the
    // check state it had: the handlers set check marks.
    void onClick(QAction* item, void (TForm1::*handler)());

    // The command states. Enables or disables SpinEdit1, Save1, SaveAs1 and
    // N5 together.
    void setArchiveControlsEnabled(bool enabled);
    // Sets Browsing; N6 and N8 are enabled exactly when it is clear.
    void setBrowsing(bool on) override;
    // The check marks: "ユーザー指定" (N4) or "デフォルト" (N3), and
    // "サイズをウィンドウにあわせる" (N9) or "ノーマル" (N10), which Image1
    // follows.
    void setUserBackgroundChecked(bool user);
    void setStretchChecked(bool stretch);
    // Another caption than the title means an export is under way.
    bool exportUnderWay() const;

    // The range rule: 0 <= n < ImageCount, the upper bound lifted in hidden mode.
    bool inRange(std::int64_t number) const;
    // Hidden mode: the first argument, ASCII lower-cased, is "tuvi".
    bool hiddenMode() const;
    // The one way an archive is opened, whatever asked for it.
    void openArchive(const std::string& name);
    // A file dropped or chosen: stops a run, then opens it when it is an
    // archive and otherwise disables the archive controls.
    void openNamedFile(const std::string& name);
    void startBrowsing(BrowseRun::Mode mode);
    // Writes the bytes of the file last loaded into Image1 to path; does
    // nothing when no file has been loaded yet. Throws StreamError naming
    // path, and ViewerError naming it, writing nothing, when path is the open
    // archive.
    void saveLoadedPicture(const std::string& path);

    // What the export sees of the window: the caption (the title bar follows
    // it within a frame), the message box, and the user background, which is
    // on while "ユーザー指定" (N4) carries its check mark.
    void setCaption(const std::string& text) override;
    void showMessage(const std::string& text) override;
    bool userBackgroundOn() const override;
    TColor backgroundColor() const override;

    // What the automatic run sees of the window (Unit1_browse.cpp).
    bool browsing() const override;
    std::int32_t selectorValue() const override;
    void setSelectorValue(std::int32_t value) override;
    std::int32_t imageCount() const override;
    std::int32_t interval() const override;
    // No export under way and no modal dialog or box open.
    bool readyForPicture() const override;
    // Exports picture number to TempBmpPath() and loads that file into Image1.
    // Throws what the export or the loading throws; Image1 keeps its picture then.
    void showPicture(std::int32_t number) override;
    void savePicture(std::int32_t number) override;
    void reportError(std::exception_ptr error) override;

    std::string firstArgument_;
    QFileDialog* openDialog_ = nullptr;
    TempPicture tempPicture_;
    WindowCaption caption_;
    BrowseRun browseRun_{*this};
};

extern TForm1* Form1;

}  // namespace vork
