// Both ways of putting a picture in place: an unnamed file linked under its
// name, and a temporary name renamed over it.

#include "app/extract/output/atomic_file.h"
#include "archive/file_stream.h"
#include "tests/support/extract_fixtures.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace vork {
namespace {

using testing::ScratchDir;

using Writer = bool (*)(const std::string&, std::span<const std::uint8_t>,
                        const std::function<bool()>&);

// The name becomes the suffix of the test's name, and both ways share one signature, so a single
// body of tests covers the two.
struct WriterCase {
    const char* name;
    Writer write;
};

// Writes past limit bytes fail with EFBIG, as on a file system that fills.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // The default action of SIGXFSZ ends the process; with the signal ignored, the write that
        // passes the limit returns an error instead.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops. The hard one stays as it was, because an unprivileged process
        // could not raise it again in the destructor.
        const rlimit lowered{limit, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

std::vector<std::uint8_t> bytesOf(std::size_t size, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(size);
    // The cast wraps at 256: a run started at 7 counts up to 255 and goes on from 0 at index 249.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class AtomicFileTest : public ::testing::TestWithParam<WriterCase> {
protected:
    bool write(const std::vector<std::uint8_t>& bytes, bool abandon = false) {
        return GetParam().write(path, bytes, [abandon] { return abandon; });
    }

    // dir is declared before path because members are built in this order and path is made from
    // dir.
    ScratchDir dir;
    const std::string path = dir.path("pics_0000.bmp");
    const std::vector<std::uint8_t> old = bytesOf(3000, 7);
};

TEST_P(AtomicFileTest, WritesANewFileAndReplacesAnExistingOneWhole) {
    ASSERT_TRUE(write(old));
    EXPECT_EQ(testing::readBytes(path), old);
    // The umask can only be read by setting it, so it is put back at once; with 022 the file must
    // have mode 0644.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    EXPECT_EQ(permissionsOf(path), 0666 & ~umask);

    // 1000 bytes over 3000: writing into the old file without cutting it would leave 2000 old
    // bytes at the end.
    const auto shorter = bytesOf(1000, 1);
    ASSERT_TRUE(write(shorter));
    EXPECT_EQ(testing::readBytes(path), shorter);
    EXPECT_EQ(testing::filesIn(dir.path("")).size(), 1u);
}

TEST_P(AtomicFileTest, AnAbandonedFileLeavesTheOldOneAndNothingElse) {
    EXPECT_FALSE(write(old, true));
    EXPECT_TRUE(testing::filesIn(dir.path("")).empty());

    ASSERT_TRUE(write(old));
    EXPECT_FALSE(write(bytesOf(1000, 1), true));
    EXPECT_EQ(testing::readBytes(path), old);
    EXPECT_EQ(testing::filesIn(dir.path("")).size(), 1u);
}

TEST_P(AtomicFileTest, AWriteFailingPartWayLeavesTheOldFileAndNothingElse) {
    ASSERT_TRUE(write(old));
    // 4000 lies between the old file's 3000 bytes and the 10000 to come, so the second write fails
    // after it has begun.
    const FileSizeLimit limit(4000);
    try {
        write(bytesOf(10000, 1));
        ADD_FAILURE() << "no error";
    } catch (const StreamError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write \"" + path + "\": File too large");
    }
    EXPECT_EQ(testing::readBytes(path), old);
    EXPECT_EQ(testing::filesIn(dir.path("")).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, AtomicFileTest,
                         ::testing::Values(WriterCase{"Unnamed", writeFileAtomically},
                                           WriterCase{"TemporaryName",
                                                      writeFileThroughTemporaryName}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vork
