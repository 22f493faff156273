// A picture's file made in its row's two stages run apart, the compressor
// between them, as the web page runs them, is the file the one stage makes
// with the same compressor. Built for the page too.

#include "archive/rendered_picture.h"
#include "codecs/picture_formats.h"
#include "tests/codecs/format_archive.h"

#include <gtest/gtest.h>

#include <vector>

namespace vork {
namespace {

using testing::formatArchive;
using testing::FormatArchive;
using testing::storedZlibStream;

// What the page keeps of one picture between the stages.
struct StartedFile {
    RenderingBuffers rendering;
    std::vector<std::uint8_t> uncompressed;
};

void finishFile(const PictureFormatRow& row, StartedFile& started) {
    if (!row.finishFile) return;
    std::vector<std::uint8_t> zlibStream;
    storedZlibStream(started.uncompressed, zlibStream);
    row.finishFile(started.rendering.file, zlibStream);
}

TEST(PictureFileStages, RunApartTheyGiveTheOneStageFile) {
    const FormatArchive archive = formatArchive();
    const MemorySource source(archive.bytes);
    for (const PictureFormatRow& row : pictureFormatRows()) {
        SCOPED_TRACE(row.name);
        const PictureLook look{.background = 0x00123456, .transparent = row.takesTransparency};
        // One stage, picture after picture in the same buffers, as an export.
        RenderingBuffers oneStage;
        std::vector<std::vector<std::uint8_t>> expected;
        for (const std::uint32_t number : {archive.small, archive.large, archive.small}) {
            oneStage.rendered.palette = {};
            row.renderFile(oneStage, source, number, look, {}, storedZlibStream);
            expected.push_back(oneStage.file);
        }
        EXPECT_EQ(expected[2], expected[0]);

        // Both first stages before either second stage, those in reverse.
        StartedFile small;
        StartedFile large;
        row.renderFileStart(small.rendering, source, archive.small, look, {}, small.uncompressed);
        row.renderFileStart(large.rendering, source, archive.large, look, {}, large.uncompressed);
        EXPECT_TRUE(row.finishFile || small.uncompressed.empty());
        finishFile(row, large);
        finishFile(row, small);
        EXPECT_EQ(small.rendering.file, expected[0]);
        EXPECT_EQ(large.rendering.file, expected[1]);
        EXPECT_TRUE(row.looksLike(small.rendering.file));
        EXPECT_TRUE(row.isComplete(MemorySource(large.rendering.file)));
    }
}

}  // namespace
}  // namespace vork
