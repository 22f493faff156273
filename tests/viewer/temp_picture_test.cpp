// One temporary picture per window: the shared temp.bmp for a window alone,
// a file of its own for a window that finds another using it.

#include "tests/viewer/viewer_fixture.h"

#include "viewer/picture_view.h"
#include "viewer/spin_edit.h"
#include "viewer/temp_picture.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vork::testing {
namespace {

TEST(TempPicture, SecondWindowTakesAFileOfItsOwnAndRemovesIt) {
    ScratchDir scratch;
    const std::string shared = scratch.path("temp.bmp");
    std::optional<TempPicture> first(std::in_place, shared);
    EXPECT_EQ(first->path(), shared);

    std::string own;
    {
        const TempPicture second(shared);
        own = second.path();
        EXPECT_NE(own, shared);
        EXPECT_EQ(std::filesystem::path(own).parent_path(),
                  std::filesystem::path(shared).parent_path());
        scratch.write(std::filesystem::path(own).filename().string(), {1, 2, 3});
        EXPECT_NE(TempPicture(shared).path(), own);  // a third window, a third file
    }
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_FALSE(std::filesystem::exists(own + ".lock"));

    scratch.write("temp.bmp", {4});
    first.reset();
    EXPECT_TRUE(std::filesystem::exists(shared));  // left for the next window
    EXPECT_EQ(TempPicture(shared).path(), shared);
}

// The lock of a window whose process was killed goes with it.
TEST(TempPicture, SharedNameFreeAgainOnceItsHolderIsKilled) {
    ScratchDir scratch;
    const std::string shared = scratch.path("temp.bmp");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const TempPicture held(shared);
        const char taken = held.path() == shared ? 'y' : 'n';
        (void)!::write(ready[1], &taken, 1);
        ::pause();
        ::_exit(0);
    }
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');
    EXPECT_NE(TempPicture(shared).path(), shared);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(TempPicture(shared).path(), shared);
}

// The file of its own that a window in a child process takes, the child then
// killed with SIGKILL, as a window is that never gets to close.
std::string fileOfAKilledWindow(const std::string& shared) {
    int ready[2];
    if (::pipe(ready) != 0) return {};
    const pid_t window = ::fork();
    if (window == 0) {
        const TempPicture own(shared);
        std::ofstream(own.path()) << "picture";
        (void)!::write(ready[1], own.path().data(), own.path().size());
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    std::string path(4096, '\0');
    const ssize_t got = window > 0 ? ::read(ready[0], path.data(), path.size()) : -1;
    path.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    ::close(ready[0]);
    if (window > 0) {
        ::kill(window, SIGKILL);
        ::waitpid(window, nullptr, 0);
    }
    return path;
}

// The next window to start removes a killed window's file, and leaves those
// of the windows still open alone.
TEST(TempPicture, FileOfAKilledWindowIsRemovedByTheNextWindow) {
    ScratchDir scratch;
    const std::string shared = scratch.path("temp.bmp");
    const TempPicture first(shared);
    const TempPicture open(shared);
    std::ofstream(open.path()) << "picture";
    const std::string killed = fileOfAKilledWindow(shared);
    ASSERT_FALSE(killed.empty());
    ASSERT_NE(killed, open.path());
    ASSERT_TRUE(std::filesystem::exists(killed));

    const TempPicture next(shared);
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_FALSE(std::filesystem::exists(killed + ".lock"));
    EXPECT_TRUE(std::filesystem::exists(open.path()));
    EXPECT_TRUE(std::filesystem::exists(shared + ".lock"));
    EXPECT_NE(next.path(), open.path());
}

TEST(TempPicture, FolderWithoutRoomForTheLockKeepsTheSharedName) {
    ScratchDir scratch;
    const std::string shared = scratch.path("gone/temp.bmp");
    const TempPicture first(shared);
    EXPECT_EQ(first.path(), shared);
}

// Two windows on one archive show different pictures, each through its own
// file, and the second window's file goes with it.
TEST_F(ViewerTest, TwoWindowsShowThroughFilesOfTheirOwn) {
    const std::string archive = writeArchive("five.chr", picturesArchive(5));
    start(archive);
    auto second = std::make_unique<TForm1>(archive, scratch.path("temp.bmp"));
    second->show();
    const std::string secondFile = second->TempBmpPath();
    ASSERT_NE(secondFile, form->TempBmpPath());

    form->SpinEdit1->setValue(2);
    second->SpinEdit1->setValue(4);
    EXPECT_EQ(readBytes(form->TempBmpPath()), *form->Image1->loadedFile());
    EXPECT_EQ(readBytes(secondFile), *second->Image1->loadedFile());
    EXPECT_NE(*form->Image1->loadedFile(), *second->Image1->loadedFile());
    EXPECT_TRUE(boxes.seen.empty());

    second.reset();
    EXPECT_FALSE(std::filesystem::exists(secondFile));
    EXPECT_TRUE(std::filesystem::exists(form->TempBmpPath()));
}

}  // namespace
}  // namespace vork::testing
