// Opening archives: the command-line argument at start, dropped files, and an
// archive that cannot be read.

#include "viewer_fixture.h"

#include "export_image.h"
#include "file_stream.h"
#include "picture_view.h"
#include "spin_edit.h"

#include <QAction>
#include <QLabel>

#include <filesystem>

namespace vork::testing {
namespace {

// Returns whether the spin edit is enabled and checks that the other three controls agree with it,
// so callers compare one value for all four.
bool archiveControlsEnabled(const TForm1& form) {
    const bool enabled = form.SpinEdit1->isEnabled();
    EXPECT_EQ(form.Save1->isEnabled(), enabled);
    EXPECT_EQ(form.SaveAs1->isEnabled(), enabled);
    EXPECT_EQ(form.N5->isEnabled(), enabled);
    return enabled;
}

struct StartCase {
    const char* name;
    const char* argument;  // $ stands for the scratch directory
    bool opens;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring a second ::testing::Test
// base beside the one in ViewerTest.
class StartTest : public ViewerTest, public ::testing::WithParamInterface<StartCase> {};

// notes.txt holds a whole archive and folder.chr is a directory, so neither good content nor a
// good extension is enough by itself. What is refused is passed over without a message box.
TEST_P(StartTest, OpensOnlyAnExistingChrFile) {
    writeArchive("PICS.CHR", picturesArchive(42));
    scratch.write("notes.txt", encodeArchive(picturesArchive(3)));
    std::filesystem::create_directory(scratch.path("folder.chr"));
    std::string argument = GetParam().argument;
    if (argument.starts_with('$')) argument = scratch.path(argument.substr(2));

    start(argument);

    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(archiveControlsEnabled(*form), GetParam().opens);
    EXPECT_EQ(ArchivePath, GetParam().opens ? argument : "");
    // Numbers start at 0, so 42 pictures give 41 as the largest, padded to three digits.
    EXPECT_EQ(form->Label1->text(),
              GetParam().opens ? QStringLiteral("画像番号[最大:041]") : QStringLiteral("画像番号"));
    EXPECT_EQ(form->Image1->loadedFile().has_value(), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartTest,
                         ::testing::Values(StartCase{"none", "", false},
                                           StartCase{"missing", "$/gone.chr", false},
                                           StartCase{"directory", "$/folder.chr", false},
                                           StartCase{"upperCaseExtension", "$/PICS.CHR", true},
                                           StartCase{"notAnArchive", "$/notes.txt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, DroppedArchiveOpensAndShowsPictureZero) {
    start();
    const std::string archive = writeArchive("a.chr", picturesArchive(3));
    drop({archive});
    EXPECT_TRUE(archiveControlsEnabled(*form));
    EXPECT_EQ(ArchivePath, archive);
    EXPECT_EQ(ImageCount, 3);
    EXPECT_EQ(form->SpinEdit1->value(), 0);
    // The view holds the bytes of the temporary BMP, which is still on disk after the picture is
    // shown.
    EXPECT_EQ(*form->Image1->loadedFile(), readBytes(form->TempBmpPath()));
    EXPECT_TRUE(boxes.seen.empty());
}

// The text file comes last and turns the controls off, yet the path, the count, the label and the
// picture of a.chr stay: refusing a file does not close the open archive.
TEST_F(ViewerTest, LastOfSeveralDroppedFilesDecidesTheState) {
    start();
    const std::string a = writeArchive("a.chr", picturesArchive(42));
    const std::string b = scratch.write("b.txt", {1, 2, 3});
    drop({a, b});
    EXPECT_FALSE(archiveControlsEnabled(*form));
    EXPECT_EQ(ArchivePath, a);
    EXPECT_EQ(ImageCount, 42);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("画像番号[最大:041]"));
    EXPECT_TRUE(form->Image1->loadedFile().has_value());
}

TEST_F(ViewerTest, ShowAfterDroppingANonArchiveStillShowsTheOpenArchive) {
    start(writeArchive("a.chr", picturesArchive(5)));
    form->SpinEdit1->setValue(3);
    const auto shownThree = form->Image1->loadedFile();
    drop({scratch.write("b.txt", {})});
    // With the temporary BMP gone, the viewer has to write picture 3 anew from the open archive.
    std::filesystem::remove(form->TempBmpPath());
    clickShow();
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_TRUE(std::filesystem::exists(form->TempBmpPath()));
    EXPECT_EQ(form->Image1->loadedFile(), shownThree);
}

// Someone else holds the archive locked, so the count cannot open it.
TEST_F(ViewerTest, UnreadableDroppedArchiveReportsAndKeepsWhatIsShown) {
    start(writeArchive("a.chr", picturesArchive(5)));
    form->SpinEdit1->setValue(2);
    const auto shown = form->Image1->loadedFile();
    const std::string locked = writeArchive("locked.chr", picturesArchive(9));
    const ForeignLock holder(locked);
    const std::string later = writeArchive("later.chr", picturesArchive(7));
    // c.txt turns the controls off, so finding them on below shows that locked.chr turned them on
    // although its count failed. later.chr is not opened after the failure: one box is seen and
    // the path stays at locked.chr.
    drop({scratch.write("c.txt", {}), locked, later});

    ASSERT_EQ(boxes.seen.size(), 1u);
    const SeenBox& box = boxes.seen.front();
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, QStringLiteral("VORK'74 pic hacker"));
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(box.text.contains(QString::fromStdString(locked))) << box.text.toStdString();

    EXPECT_EQ(ArchivePath, locked);
    // The count is 0 while the label, the number and the picture still belong to the first
    // archive, whose 5 pictures end at 004.
    EXPECT_EQ(ImageCount, 0);
    EXPECT_TRUE(archiveControlsEnabled(*form));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("画像番号[最大:004]"));
    EXPECT_EQ(form->SpinEdit1->value(), 2);
    EXPECT_EQ(form->Image1->loadedFile(), shown);
}

// The box comes while the window is hidden, and the window still opens afterwards, with the path
// set and the controls on even though the archive could not be read.
TEST_F(ViewerTest, UnreadableArchiveAtStartIsReportedBeforeTheWindowShows) {
    const std::string locked = writeArchive("locked.chr", picturesArchive(9));
    const ForeignLock holder(locked);
    start(locked);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen.front().icon, QMessageBox::Critical);
    EXPECT_FALSE(boxes.seen.front().windowVisible);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ArchivePath, locked);
    EXPECT_TRUE(archiveControlsEnabled(*form));
}

}  // namespace
}  // namespace vork::testing
