// Saving the picture on display: the generated name, the save dialog, what
// is written (the loaded file's bytes, nothing or an empty file) and errors.

#include "tests/viewer/command_fixture.h"
#include "tests/viewer/dialog_answer.h"

#include "archive/descriptor.h"
#include "viewer/picture_view.h"
#include "viewer/saved_picture.h"
#include "viewer/spin_edit.h"

#include <QAction>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vork::testing {
namespace {

using Names = std::vector<std::string>;

struct NameCase {
    const char* name;
    const char* archive;
    const char* typed;
    const char* saved;
    int outOfRangeBoxes;  // from typing the number
};

class GeneratedNameTest : public CommandTest, public ::testing::WithParamInterface<NameCase> {};

// Ctrl+S writes the picture on display under the name; "名前を付けて保存" opens
// with the same name filled in and, cancelled, writes nothing.
TEST_P(GeneratedNameTest, NamesTheFileAfterTheArchiveAndTheSelector) {
    const NameCase& c = GetParam();
    start(writeArchive(c.archive, picturesArchive(13)));
    activate();
    typeIntoSelector(c.typed);
    EXPECT_EQ(boxes.seen.size(), static_cast<std::size_t>(c.outOfRangeBoxes));

    pressCtrlS();
    ASSERT_EQ(savedFiles(), Names{c.saved});
    EXPECT_EQ(readBytes(scratch.path(c.saved)), *form->Image1->loadedFile());

    QString offered;
    AnswerDialog<QFileDialog> cancel([&](QFileDialog& dialog) {
        offered = dialog.selectedFiles().value(0);
        dialog.reject();
    });
    form->SaveAs1->trigger();
    EXPECT_TRUE(cancel.answered());
    EXPECT_EQ(offered, QString::fromStdString(scratch.path(c.saved)));
    EXPECT_EQ(savedFiles(), Names{c.saved});
}

INSTANTIATE_TEST_SUITE_P(
    Names, GeneratedNameTest,
    ::testing::Values(NameCase{"dotInTheName", "a.b.chr", "0", "a.b_0000.bmp", 0},
                      NameCase{"upperCaseExtension", "PICS.CHR", "12", "PICS_0012.bmp", 0},
                      NameCase{"negativeNumber", "a.chr", "-7", "a_-0007.bmp", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandTest, SaveAsWritesUnderTheTypedNameAsItIsWithoutAsking) {
    start(writeArchive("five.chr", picturesArchive(5)));
    form->SpinEdit1->setValue(3);
    const std::string chosen = scratch.path("picture");
    writeFile(chosen, {1, 2, 3});

    AnswerDialog<QFileDialog> answer([&](QFileDialog& dialog) { saveAs(dialog, chosen); });
    form->SaveAs1->trigger();
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(readBytes(chosen), *form->Image1->loadedFile());
    EXPECT_FALSE(std::filesystem::exists(chosen + ".bmp"));
    EXPECT_TRUE(savedFiles().empty());
    EXPECT_TRUE(boxes.seen.empty());
}

// The first archive of the run holds no picture, so nothing was ever loaded.
TEST_F(CommandTest, NothingLoadedSinceStartSavesNothing) {
    start(writeArchive("empty.chr", ArchiveContents{}));
    activate();
    ASSERT_FALSE(form->Image1->loadedFile().has_value());
    const std::size_t messages = boxes.seen.size();

    pressCtrlS();
    AnswerDialog<QFileDialog> answer(
        [&](QFileDialog& dialog) { saveAs(dialog, scratch.path("chosen.bmp")); });
    form->SaveAs1->trigger();
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(savedFiles().empty());
    EXPECT_EQ(boxes.seen.size(), messages);
}

TEST_F(CommandTest, BlankViewSavesAnEmptyFile) {
    ArchiveContents contents = picturesArchive(5);
    contents.images.push_back({0, 1, 0});  // record 5 holds no picture
    start("tuvi");
    drop({writeArchive("hidden.chr", contents)});
    activate();
    form->SpinEdit1->setValue(5);
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("画像は無いにぇ！")});

    pressCtrlS();
    ASSERT_EQ(savedFiles(), Names{"hidden_0005.bmp"});
    EXPECT_EQ(std::filesystem::file_size(scratch.path("hidden_0005.bmp")), 0u);
}

TEST_F(CommandTest, StretchedViewSavesThePictureAtItsOwnSize) {
    start(writeArchive("five.chr", picturesArchive(5)));
    activate();
    form->N9->trigger();
    ASSERT_TRUE(form->Image1->stretch());

    pressCtrlS();
    const std::vector<std::uint8_t> saved = readBytes(scratch.path("five_0000.bmp"));
    EXPECT_EQ(saved, readBytes(form->TempBmpPath()));
    ASSERT_GT(saved.size(), 29u);
    EXPECT_EQ(saved[28], 8);  // bits per pixel
}

struct SaveErrorCase {
    const char* name;
    void (*save)(CommandTest&, const std::string& target);
    std::string (*target)(const CommandTest&);
    const char* afterTheName;  // the box's text after the quoted target
};

class SaveErrorTest : public CommandTest, public ::testing::WithParamInterface<SaveErrorCase> {};

TEST_P(SaveErrorTest, ReachesTheErrorBoxNamingTheFile) {
    start(writeArchive("five.chr", picturesArchive(5)));
    activate();
    const std::string target = GetParam().target(*this);
    GetParam().save(*this, target);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].text.toStdString(), '"' + target + '"' + GetParam().afterTheName);
}

void saveWithCtrlS(CommandTest& t, const std::string&) { t.pressCtrlS(); }

// A write past the file-size limit fails as on a full disk; SIGXFSZ is
// ignored meanwhile, as the program ignores it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        const rlimit limit{bytes, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*previousHandler_)(int);
    rlimit previous_{};
};

void saveUnderAFileSizeLimit(CommandTest& t, const std::string&) {
    const FileSizeLimit limit(1000);  // the picture's BMP is larger
    t.pressCtrlS();
}

void saveWithTheDialog(CommandTest& t, const std::string& target) {
    AnswerDialog<QFileDialog> answer([&](QFileDialog& dialog) { saveAs(dialog, target); });
    t.form->SaveAs1->trigger();
    EXPECT_TRUE(answer.answered());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SaveErrorTest,
    ::testing::Values(
        SaveErrorCase{"directoryInTheWay", saveWithCtrlS,
                      [](const CommandTest& t) {
                          const std::string target = t.scratch.path("five_0000.bmp");
                          std::filesystem::create_directory(target);
                          return target;
                      },
                      " を作成できません：ディレクトリです"},
        SaveErrorCase{"missingDirectory", saveWithTheDialog,
                      [](const CommandTest& t) { return t.scratch.path("gone/picture.bmp"); },
                      " を作成できません：そのようなファイルやディレクトリはありません"},
        SaveErrorCase{"diskFull", saveWithTheDialog,
                      [](const CommandTest&) { return std::string("/dev/full"); },
                      " に書き込めません：デバイスに空き領域がありません"},
        SaveErrorCase{"fileSizeLimit", saveUnderAFileSizeLimit,
                      [](const CommandTest& t) { return t.scratch.path("five_0000.bmp"); },
                      " に書き込めません：ファイルが大きすぎます"}),
    [](const auto& info) { return std::string(info.param.name); });

struct OpenArchiveTargetCase {
    const char* name;
    // Makes a name for the open archive at archive and returns it; the
    // saving run's target is the archive's generated name for 1.
    std::string (*linkTarget)(const CommandTest&, const std::string& archive);
    void (*save)(CommandTest&, const std::string& target);
};

class OpenArchiveTargetTest : public CommandTest,
                              public ::testing::WithParamInterface<OpenArchiveTargetCase> {};

// However it is named, the open archive is no target: a box names the target
// and the archive keeps every byte.
TEST_P(OpenArchiveTargetTest, IsRefusedAndKeepsItsBytes) {
    const std::string archive = writeArchive("five.chr", picturesArchive(5));
    const std::vector<std::uint8_t> before = readBytes(archive);
    start(archive);
    activate();
    const std::string target = GetParam().linkTarget(*this, archive);

    GetParam().save(*this, target);
    EXPECT_TRUE(QTest::qWaitFor([] { return !Browsing; }, 5000));
    EXPECT_EQ(readBytes(archive), before);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text.toStdString(),
              '"' + target + "\" には保存できません：開いているアーカイブです");
}

std::string theArchiveItself(const CommandTest&, const std::string& archive) { return archive; }

std::string symbolicLink(const CommandTest& t, const std::string& archive) {
    std::filesystem::create_symlink(archive, t.scratch.path("link.bmp"));
    return t.scratch.path("link.bmp");
}

std::string hardLinkUnderGeneratedName(const CommandTest& t, const std::string& archive) {
    const std::string name = t.scratch.path("five_0001.bmp");
    std::filesystem::create_hard_link(archive, name);
    return name;
}

void saveWithCtrlSAtOne(CommandTest& t, const std::string&) {
    t.form->SpinEdit1->setValue(1);
    t.pressCtrlS();
}

void saveInARunFromZero(CommandTest& t, const std::string&) {
    BrowseInterval = -1;
    t.form->N8->trigger();
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OpenArchiveTargetTest,
    ::testing::Values(
        OpenArchiveTargetCase{"chosenInTheDialog", theArchiveItself, saveWithTheDialog},
        OpenArchiveTargetCase{"symbolicLinkInTheDialog", symbolicLink, saveWithTheDialog},
        OpenArchiveTargetCase{"generatedNameForCtrlS", hardLinkUnderGeneratedName,
                              saveWithCtrlSAtOne},
        OpenArchiveTargetCase{"generatedNameInASavingRun", hardLinkUnderGeneratedName,
                              saveInARunFromZero}),
    [](const auto& info) { return std::string(info.param.name); });

// Another window of the program writes a picture of this size.
const std::vector<std::uint8_t> kOtherWindowsPicture(263222, 0x42);

// Two windows in saving runs that reached the selector's limit save one name
// again and again; here the other one is a second process that saves as a
// window does, with a moment between two saves, where a window shows the
// next picture. Neither is refused, and the name holds one whole picture.
TEST_F(CommandTest, TwoProgramsSavingOneNameTakeTurns) {
    start(writeArchive("big.chr", picturesArchive(502)));
    activate();
    const std::string target = scratch.path("big_0500.bmp");
    form->SpinEdit1->setValue(500);
    BrowseInterval = -1;
    form->N8->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(target); }, 20000));

    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        int refused = 0;
        for (int save = 0; save < 300 && refused == 0; ++save) {
            try {
                writeSavedPicture(target, kOtherWindowsPicture);
            } catch (const std::exception&) {
                refused = 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::_exit(refused);
    }
    int status = -1;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ::waitpid(other, &status, WNOHANG) == other; }, 60000));
    EXPECT_TRUE(Browsing);
    pressDel();

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(boxes.seen.empty()) << boxes.texts().join('\n').toStdString();
    const std::vector<std::uint8_t> saved = readBytes(target);
    EXPECT_TRUE(saved == kOtherWindowsPicture || saved == *form->Image1->loadedFile());
}

struct HolderCase {
    const char* name;
    std::optional<std::chrono::milliseconds> held;  // nothing: for good
    bool saved;
};

class HeldTargetTest : public CommandTest, public ::testing::WithParamInterface<HolderCase> {};

// A writer of the program holds the file a moment, and the save waits for
// it; a file another program keeps holding is refused, naming the file and
// who holds it, and keeps its bytes.
TEST_P(HeldTargetTest, IsWaitedForAMoment) {
    const HolderCase& c = GetParam();
    start(writeArchive("five.chr", picturesArchive(5)));
    activate();
    const std::string target = scratch.write("five_0000.bmp", {1, 2, 3});
    const Descriptor held(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
    std::thread release([&] {
        if (c.held) {
            std::this_thread::sleep_for(*c.held);
            ::flock(held.get(), LOCK_UN);
        }
    });

    pressCtrlS();
    release.join();
    if (c.saved) {
        EXPECT_TRUE(boxes.seen.empty()) << boxes.texts().join('\n').toStdString();
        EXPECT_EQ(readBytes(target), *form->Image1->loadedFile());
        return;
    }
    EXPECT_EQ(readBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].text.toStdString(),
              '"' + target + "\" を作成できません：他のプログラムがこのファイルを使用しています");
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldTargetTest,
    ::testing::Values(HolderCase{"anotherWindowForAMoment", std::chrono::milliseconds(200), true},
                      HolderCase{"anotherProgramForGood", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vork::testing
