// The mapped archive reads what the file holds, also after it let go of its
// pages, and never changes the file.

#include "extract_fixtures.h"
#include "mapped_file.h"

#include <gtest/gtest.h>

#include <array>

namespace vork {
namespace {

TEST(MappedFileTest, ReadsTheFileAcrossManyReleasesOfItsPagesAndLeavesItUnchanged) {
    testing::ScratchDir dir;
    std::vector<std::uint8_t> bytes(1 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Without the page number i / 4096 each page would be the same, since i * 7 repeats every
        // 256 bytes; with it the 256 pages all differ, and one read from the wrong place shows.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    }
    const std::string path = dir.write("pics.chr", bytes);

    {
        const MappedFile file = MappedFile::openRead(path, 64 << 10);  // 16 releases a pass
        constexpr std::size_t kPiece = 10000;
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<std::uint8_t> read(bytes.size());
            for (std::size_t offset = 0; offset < bytes.size(); offset += kPiece) {
                // 10000 is no multiple of a 4096-byte page or of the 64 KiB between releases, so
                // pieces straddle both. The last one, at 1040000, is cut to the 8576 bytes left.
                const auto piece =
                    std::span(read).subspan(offset).first(std::min(kPiece, bytes.size() - offset));
                ASSERT_EQ(file.readAt(offset, piece), piece.size());
            }
            EXPECT_EQ(read, bytes);
        }
        std::vector<std::uint8_t> read(4);
        EXPECT_EQ(file.readAt(bytes.size() - 2, read), 2u);
        EXPECT_EQ(file.readAt(bytes.size(), read), 0u);
    }
    // The mapping is gone by now, so a change written back when it closed would show too.
    EXPECT_EQ(testing::readBytes(path), bytes);
}

TEST(MappedFileTest, AnEmptyFileReadsAsEmpty) {
    testing::ScratchDir dir;
    const MappedFile file = MappedFile::openRead(dir.write("empty.chr", {}));
    std::array<std::uint8_t, 4> read{};
    EXPECT_EQ(file.size(), 0u);
    EXPECT_EQ(file.readAt(0, read), 0u);
}

}  // namespace
}  // namespace vork
