/*
 * Checks FileStream on real files: short reads, errors that name the path, locking and writing.
 * Each test works in a ScratchDir of its own, apart from the one that writes to /dev/full. The
 * locking tests hold a file through a ForeignLock or through open readers and then try to open it
 * again.
 */
#include "archive/file_stream.h"
#include "tests/support/archive_fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vork {
namespace {

using testing::ForeignLock;
using testing::readBytes;
using testing::ScratchDir;

// Passes only if the action throws a StreamError whose message contains both the path and the
// reason; another kind of exception is not caught here.
void expectErrorNaming(const std::function<void()>& action, const std::string& path,
                       const std::string& reason) {
    try {
        action();
        FAIL() << "no error for " << path;
    } catch (const StreamError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

TEST(FileStream, ReadsAreShortAtTheEndOfTheFile) {
    ScratchDir dir;
    const FileStream file = FileStream::openRead(dir.write("five", {1, 2, 3, 4, 5}));
    std::vector<std::uint8_t> buffer(4, 0xEE);

    EXPECT_EQ(file.size(), 5u);
    EXPECT_EQ(file.readAt(3, buffer), 2u);
    // The 0xEE filling shows that a short read leaves the rest of the buffer untouched.
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{4, 5, 0xEE, 0xEE}));
    EXPECT_EQ(file.readAt(5, buffer), 0u);
    // Adding the buffer's 4 bytes to this offset wraps to 2 in 64 bits, which must not pass for a
    // position inside the file.
    EXPECT_EQ(file.readAt(UINT64_MAX - 1, buffer), 0u);
}

TEST(FileStream, FilesThatCannotBeOpenedAreNamedInTheError) {
    ScratchDir dir;
    const std::string missing = dir.path("missing.chr");
    expectErrorNaming([&] { FileStream::openRead(missing); }, missing, "No such file");
    expectErrorNaming([&] { FileStream::openRead(dir.path("")); }, dir.path(""), "directory");
    expectErrorNaming([&] { FileStream::create(dir.path("no/such/dir.bmp")); },
                      dir.path("no/such/dir.bmp"), "No such file");
}

TEST(FileStream, AFileHeldByAnotherProgramCannotBeOpenedNorEmptied) {
    ScratchDir dir;
    const std::string path = dir.write("held.chr", {9, 9, 9});
    const ForeignLock lock(path);

    expectErrorNaming([&] { FileStream::openRead(path); }, path, "busy");
    expectErrorNaming([&] { FileStream::create(path); }, path, "busy");
    // The bytes survive only if create takes the lock before it empties the file.
    EXPECT_EQ(readBytes(path), (std::vector<std::uint8_t>{9, 9, 9}));
}

TEST(FileStream, ReadersShareAFileThatNobodyMayWriteMeanwhile) {
    ScratchDir dir;
    const std::string path = dir.write("mine.chr", {1});
    const FileStream mine = FileStream::openRead(path);
    const FileStream again = FileStream::openRead(path);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_THROW(FileStream::create(path), StreamError);
    const Descriptor writer(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // The lock belongs to the open file description, so a fresh descriptor conflicts with the
    // readers even within one process. LOCK_NB makes the call fail at once instead of waiting.
    EXPECT_EQ(::flock(writer.get(), LOCK_EX | LOCK_NB), -1);
}

TEST(FileStream, CreateEmptiesAndWrites) {
    ScratchDir dir;
    const std::string path = dir.write("out.bmp", {1, 2, 3, 4});
    FileStream file = FileStream::create(path);
    // The old contents go when the file is created, before anything is written.
    EXPECT_TRUE(readBytes(path).empty());
    file.write(std::vector<std::uint8_t>{7, 8});
    file.close();
    EXPECT_EQ(readBytes(path), (std::vector<std::uint8_t>{7, 8}));
}

TEST(FileStream, AFailedWriteNamesTheFile) {
    FileStream full = FileStream::create("/dev/full");
    // The error has to come from write itself, as nothing here closes the stream explicitly.
    expectErrorNaming([&] { full.write(std::vector<std::uint8_t>(100, 1)); }, "/dev/full",
                      "No space");
}

}  // namespace
}  // namespace vork
