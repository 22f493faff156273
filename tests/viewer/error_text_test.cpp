// The error box's words: the archive layer's typed errors and anything else
// that reaches the box, worded in the window's language.

#include "archive/file_stream.h"
#include "viewer/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>

namespace vork {
namespace {

// The error is kept as a function that throws it, so that it is raised inside the test's try
// block, whatever its type.
struct ErrorCase {
    const char* name;
    std::function<void()> raise;
    std::string text;
};

class ErrorTextTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTextTest, WordsTheErrorInJapanese) {
    try {
        GetParam().raise();
        // Reports and returns without throwing, so the handler below does not take it for the
        // expected error.
        FAIL() << "nothing raised";
    } catch (...) {
        // The handler catches everything, because one case throws a plain int. The exception is
        // current only inside the handler, so the text is made here.
        EXPECT_EQ(errorBoxText(std::current_exception()), GetParam().text);
    }
}

using Action = StreamError::Action;

// The name "%2\n.chr" checks two things: the line break must appear as a visible backslash and n,
// and %2 must stay as it is instead of being filled with another argument. Error number 4095 has
// no system text, so the number itself is shown.
INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorTextTest,
    testing::Values(
        ErrorCase{
            "heldByAnother", [] { throw StreamError(Action::Create, "big_0500.bmp", EBUSY); },
            "\"big_0500.bmp\" を作成できません：他のプログラムがこのファイルを使用しています"},
        ErrorCase{"noRegularFile",
                  [] { throw StreamError(Action::Open, "fifo.chr", StreamError::kNotRegularFile); },
                  "\"fifo.chr\" を開けません：通常のファイルではありません"},
        ErrorCase{"writeRefused", [] { throw StreamError(Action::Write, "/mnt/a.bmp", EROFS); },
                  "\"/mnt/a.bmp\" に書き込めません：読み込み専用ファイルシステムです"},
        ErrorCase{"reasonWithoutText", [] { throw StreamError(Action::Open, "a.chr", 4095); },
                  "\"a.chr\" を開けません：システムエラー 4095"},
        ErrorCase{"nameEscapedAndNotReadAsMarkers",
                  [] { throw StreamError(Action::Open, "%2\n.chr", EACCES); },
                  "\"%2\\n.chr\" を開けません：許可がありません"},
        ErrorCase{"ownError", [] { throw ViewerError("画像"); }, "画像"},
        ErrorCase{"outOfMemory", [] { throw std::bad_alloc(); }, "メモリが足りません"},
        ErrorCase{"foreignWording", [] { throw std::runtime_error("Some library's words"); },
                  "不明なエラーです"},
        ErrorCase{"noException", [] { throw 7; }, "不明なエラーです"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vork
