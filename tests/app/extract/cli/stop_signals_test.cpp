#include "app/extract/cli/stop_signals.h"

#include "app/extract/command_line.h"
#include "tests/support/extract_fixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace vork {
namespace {

// A stop signal that comes while the command line is still read, before the
// command begins: the program notes it from its first moment, and the
// command then acts on it as on one sent part way.
class EarlyStopSignalTest : public testing::DemoArchiveTest {
protected:
    // Notes the stop signals, receives SIGTERM, then runs arguments and ends
    // with the status that run returns.
    [[noreturn]] static void runAfterAnEarlySignal(const std::vector<std::string>& arguments) {
        noteStopSignals();
        std::raise(SIGTERM);
        std::vector<const char*> argv{"vork74-extract"};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        std::_Exit(runCommandLine(static_cast<int>(argv.size()), argv.data(), ProgressLine::None,
                                  std::cout, std::cerr));
    }
};

TEST_F(EarlyStopSignalTest, StopsACommandThatStopsWhenAskedBeforeItWritesAnything) {
    EXPECT_EXIT(runAfterAnEarlySignal({"export", archive, "-o", out}),
                ::testing::ExitedWithCode(128 + SIGTERM), "interrupted after 0 pictures");
    EXPECT_TRUE(!std::filesystem::exists(out) || std::filesystem::is_empty(out));
}

TEST_F(EarlyStopSignalTest, EndsACommandThatRunsToItsEndAsTheSignalWould) {
    EXPECT_EXIT(runAfterAnEarlySignal({"info", archive}), ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace vork
