#include "viewer/Unit1.h"

#include "archive/export_image.h"
#include "archive/file_name.h"
#include "archive/picture_number_rules.h"
#include "archive/texts.h"
#include "viewer/anchor_layout.h"
#include "viewer/event_edge.h"
#include "viewer/file_dialog_completions.h"
#include "viewer/menu_bar_keyboard_mode.h"
#include "viewer/menu_bar_style.h"
#include "viewer/message_boxes.h"
#include "viewer/modal_frame.h"
#include "viewer/picture_numbers.h"
#include "viewer/picture_view.h"
#include "viewer/spin_edit.h"
#include "viewer/viewer_texts.h"
#include "viewer/window_look.h"

#include <QAction>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>

#include <filesystem>

namespace vork {

bool Browsing = false;
TColor BackgroundColor = 0;
TForm1* Form1 = nullptr;

namespace {

// The client area below the menu bar as designed; the controls' places are
// given for it.
constexpr QSize kDesignedClientSize(430, 393);

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

bool isExistingFile(const std::string& name) {
    std::error_code error;
    const auto status = std::filesystem::status(name, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// The local files of a drop, in the order the file manager gave them.
std::vector<std::string> droppedFileNames(const QMimeData* data) {
    std::vector<std::string> names;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return names;
}

bool hasShortcut(const QAction& item) { return !item.shortcut().isEmpty(); }

bool menusAboveEnabled(const QAction& item) {
    for (QObject* holder : item.associatedObjects()) {
        const auto* menu = qobject_cast<const QMenu*>(holder);
        if (menu != nullptr && !menu->menuAction()->isEnabled()) return false;
    }
    return true;
}

}  // namespace

TForm1::TForm1(std::string firstArgument, const std::string& sharedTempBmpPath)
    : firstArgument_(std::move(firstArgument)),
      tempPicture_(sharedTempBmpPath),
      caption_(*this, text(kWindowTitle)) {
    Form1 = this;
    setUpWindow();
    createControls();
    createMenu();
    connectMenuItems();
    connectOpening();
    resize(kDesignedClientSize + QSize(0, MainMenu1->sizeHint().height()));
    setWindowOperations(this);
    FormCreate();
}

TForm1::~TForm1() {
    if (&currentWindowOperations() == this) setWindowOperations(nullptr);
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::setUpWindow() {
    setFont(programFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
}

void TForm1::createControls() {
    auto* client = new QWidget(this);
    auto* layout = new AnchorLayout(kDesignedClientSize, client);
    using enum AnchorLayout::Anchor;

    Label1 = new QLabel(text(kPictureNumberCaption), client);
    constexpr QRect selectorPlace(336, 0, 57, 21);
    // The label grows to the right up to the selector, then to the left: the
    // fonts it may get are wider than the one it was designed for.
    layout->addAnchored(Label1, {227, 5, 48, 12}, Top | Right, AnchorLayout::Sizing::ToContents,
                        selectorPlace.left());

    SpinEdit1 = new SpinEdit(client);
    SpinEdit1->setEnabled(false);
    layout->addAnchored(SpinEdit1, selectorPlace, Top | Right);

    SpeedButton1 = new QToolButton(client);
    SpeedButton1->setText(text(kShowButtonCaption));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    layout->addAnchored(SpeedButton1, {392, 0, 35, 21}, Top | Right);

    // The viewing area never scrolls: Image1 always fills it. Nor does it take
    // the focus, which would clamp a number typed into the selector.
    ScrollBox1 = new QScrollArea(client);
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setWidgetResizable(true);
    Image1 = new PictureView;
    ScrollBox1->setWidget(Image1);
    layout->addAnchored(ScrollBox1, {0, 24, 430, 369}, Left | Top | Right | Bottom);

    setCentralWidget(client);
}

QColorDialog& TForm1::colorDialog() {
    if (ColorDialog1 == nullptr) {
        ColorDialog1 = new QColorDialog(Qt::black, this);
        ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
        keepFromMinimising(*ColorDialog1);
    }
    return *ColorDialog1;
}

QFileDialog& TForm1::saveDialog() {
    if (SD == nullptr) {
        SD = new QFileDialog(this);
        SD->setAcceptMode(QFileDialog::AcceptSave);
        SD->setFileMode(QFileDialog::AnyFile);
        SD->setOption(QFileDialog::DontConfirmOverwrite);
        SD->setOption(QFileDialog::DontUseNativeDialog);
        keepFromMinimising(*SD);
        closeCompletionsWithDialog(*SD);
    }
    return *SD;
}

// The folder of the archive open at the first use, the working directory
// without one; the dialog then keeps the folder last chosen in for the run.
QFileDialog& TForm1::openDialog() {
    if (openDialog_ == nullptr) {
        openDialog_ = new QFileDialog(this);
        openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
        openDialog_->setFileMode(QFileDialog::ExistingFile);
        openDialog_->setNameFilter(text(kOpenDialogFilter));
        openDialog_->setOption(QFileDialog::DontUseNativeDialog);
        keepFromMinimising(*openDialog_);
        closeCompletionsWithDialog(*openDialog_);
        if (!ArchivePath.empty()) {
            openDialog_->setDirectory(
                QFileInfo(QFile::decodeName(QByteArray::fromStdString(ArchivePath)))
                    .absolutePath());
        }
    }
    return *openDialog_;
}

// The items' shortcuts act in the whole window, whatever holds the focus, the
// menu bar included; each key has this one shortcut.
void TForm1::createMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setNativeMenuBar(false);
    showKeyboardSelection(*MainMenu1);
    endKeyboardModeOnClick(*MainMenu1);

    Save1 = MainMenu1->addAction(text(kSave1Caption));
    Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs1 = MainMenu1->addAction(text(kSaveAs1Caption));

    QMenu* browsing = MainMenu1->addMenu(text(kN5Caption));
    N5 = browsing->menuAction();
    N6 = browsing->addAction(text(kN6Caption));
    N8 = browsing->addAction(text(kN8Caption));
    N7 = browsing->addAction(text(kN7Caption));
    N7->setShortcut(QKeySequence(Qt::Key_Delete));
    N11 = browsing->addAction(text(kN11Caption));

    QMenu* background = MainMenu1->addMenu(text(kN1Caption));
    N1 = background->menuAction();
    N3 = background->addAction(text(kN3Caption));
    N4 = background->addAction(text(kN4Caption));

    QMenu* display = MainMenu1->addMenu(text(kN2Caption));
    N2 = display->menuAction();
    N10 = display->addAction(text(kN10Caption));
    N9 = display->addAction(text(kN9Caption));

    for (QAction* item : {N3, N4, N10, N9}) item->setCheckable(true);
    setUserBackgroundChecked(false);
    setStretchChecked(false);
    setArchiveControlsEnabled(false);
}

void TForm1::connectMenuItems() {
    onClick(N7, &TForm1::N7Click);
    onClick(Save1, &TForm1::Save1Click);
    onClick(SaveAs1, &TForm1::SaveAs1Click);
    onClick(N6, &TForm1::N6Click);
    onClick(N8, &TForm1::N8Click);
    onClick(N11, &TForm1::N11Click);
    onClick(N3, &TForm1::N3Click);
    onClick(N4, &TForm1::N4Click);
    onClick(N10, &TForm1::N10Click);
    onClick(N9, &TForm1::N9Click);
    SpinEdit1->leaveKeysToMenu({Save1->shortcut(), N7->shortcut()});

    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { runAtEventEdge(this, [this] { SpeedButton1Click(); }); });
    connect(SpinEdit1, &SpinEdit::changed, this,
            [this] { runAtEventEdge(this, [this] { SpinEdit1Change(); }); });
}

void TForm1::connectOpening() {
    auto* open = new QAction(this);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    addAction(open);
    connect(open, &QAction::triggered, this,
            [this] { runAtEventEdge(this, [this] { openChosenFile(); }); });
    Image1->setHint(text(kEmptyViewHint));
    connect(Image1, &PictureView::hintClicked, this,
            [this] { runAtEventEdge(this, [this] { openChosenFile(); }); });
}

void TForm1::onClick(QAction* item, void (TForm1::*handler)()) {
    connect(item, &QAction::triggered, this, [this, item, handler] {
        if (item->isCheckable()) item->setChecked(!item->isChecked());
        if (hasShortcut(*item) && !menusAboveEnabled(*item)) return;
        runAtEventEdge(this, [this, handler] { (this->*handler)(); });
    });
}

void TForm1::setArchiveControlsEnabled(bool enabled) {
    for (QAction* item : {Save1, SaveAs1, N5}) item->setEnabled(enabled);
    SpinEdit1->setEnabled(enabled);
}

void TForm1::setBrowsing(bool on) {
    Browsing = on;
    N6->setEnabled(!on);
    N8->setEnabled(!on);
}

void TForm1::setUserBackgroundChecked(bool user) {
    N3->setChecked(!user);
    N4->setChecked(user);
}

void TForm1::setStretchChecked(bool stretch) {
    N10->setChecked(!stretch);
    N9->setChecked(stretch);
    Image1->setStretch(stretch);
}

bool TForm1::exportUnderWay() const { return caption_.text() != text(kWindowTitle); }

bool TForm1::hiddenMode() const { return isHiddenModeKeyword(firstArgument_); }

bool TForm1::inRange(std::int64_t number) const {
    return numberInRange(number, ImageCount, hiddenMode());
}

// Each time the program shows the window, before it appears on screen.
void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return;
    centreOnScreen(*this);
    runAtEventEdge(this, [this] { FormShow(); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFileNames(event->mimeData()).empty()) event->acceptProposedAction();
}

// The files are handled once the drop is over, so a box they raise does not
// hold the file manager's drag.
void TForm1::dropEvent(QDropEvent* event) {
    std::vector<std::string> names = droppedFileNames(event->mimeData());
    if (names.empty()) return;
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this,
        [this, names = std::move(names)] { runAtEventEdge(this, [&] { WMDropFiles(names); }); },
        Qt::QueuedConnection);
}

// The window starts with no archive open.
void TForm1::FormCreate() {
    ArchivePath.clear();
    ImageCount = 0;
    setBrowsing(false);
    setAcceptDrops(true);
}

void TForm1::FormShow() {
    if (!isExistingFile(firstArgument_)) return;
    if (lowerCaseExtension(firstArgument_) != ".chr") {
        setArchiveControlsEnabled(false);
        return;
    }
    openArchive(firstArgument_);
}

// An error while opening one file leaves the files after it unhandled.
void TForm1::WMDropFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names) openNamedFile(name);
}

// A full path typed into the dialog leaves it in its folder; the next time
// it shows the folder of the file chosen.
void TForm1::openChosenFile() {
    QFileDialog& dialog = openDialog();
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    dialog.setDirectory(QFileInfo(chosen.first()).absolutePath());
    openNamedFile(QFile::encodeName(chosen.first()).toStdString());
}

void TForm1::openNamedFile(const std::string& name) {
    N7Click();
    if (lowerCaseExtension(name) == ".chr") {
        openArchive(name);
    } else {
        setArchiveControlsEnabled(false);
    }
}

void TForm1::N7Click() { browseRun_.stop(); }

// Counting can fail; the controls are enabled and ArchivePath set by then,
// and the label, selector and picture keep what they showed.
void TForm1::openArchive(const std::string& name) {
    setArchiveControlsEnabled(true);
    ArchivePath = name;
    Image1->setHint({});
    CountImages();
    Label1->setText(QString::fromStdString(highestNumberCaption(ImageCount)));
    SpinEdit1->setValue(0);
    SpeedButton1Click();
}

void TForm1::SpeedButton1Click() {
    const std::int32_t number = SpinEdit1->value();
    if (!inRange(number)) {
        showMessageBox(this, kOutOfRangeMessage);
        return;
    }
    if (exportUnderWay()) return;
    showPicture(number);
}

void TForm1::showPicture(std::int32_t number) {
    ExportImageToBmp(TempBmpPath(), number);
    Image1->loadFromFile(TempBmpPath());
}

void TForm1::setCaption(const std::string& text) { caption_.setText(QString::fromUtf8(text)); }

void TForm1::showMessage(const std::string& text) { showMessageBox(this, text); }

bool TForm1::userBackgroundOn() const { return N4->isChecked(); }

TColor TForm1::backgroundColor() const { return BackgroundColor; }

// The selector shows pictures as the user types; a number that fails to show
// is not worth a box.
void TForm1::SpinEdit1Change() {
    if (Browsing) return;
    try {
        SpeedButton1Click();
    } catch (const std::exception&) {
    }
}

}  // namespace vork
