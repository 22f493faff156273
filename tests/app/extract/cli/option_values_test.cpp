/*
 * Checks how option values are read, first the background colour on its own, then shared options
 * through whole command lines. parsed runs the real parser and fails the test if anything lands on
 * the error stream. The tests then pick the expected command with std::get, which throws if the
 * parser chose another one, and compare its options.
 */
#include "app/extract/cli/option_values.h"

#include "app/extract/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vork {
namespace {

TEST(OptionValuesTest, BackgroundColoursBecomeTheWindowsByteOrder) {
    // The text runs red, green, blue, while TColor keeps red in the lowest byte: FF, 80, 00
    // becomes 0x000080FF.
    EXPECT_EQ(parseBackgroundColor("FF8000"), TColor{0x000080FF});
    EXPECT_EQ(parseBackgroundColor("12abEF"), TColor{0x00EFAB12});
    EXPECT_EQ(parseBackgroundColor("000000"), TColor{0});
    // Covers five and seven digits, a letter that is not hexadecimal, a leading hash, no text and
    // a sign. The last has the right length, so counting characters would not catch it.
    for (const std::string bad : {"FF800", "FF80000", "GG0000", "#FF8000", "", "-F8000"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseBackgroundColor(bad));
    }
}

// The options several commands take: each command that takes one gets its
// value parsed into its own options, nothing when it is left out, and
// --jobs counts the machine's cores until given.

ParsedCommand parsed(std::vector<const char*> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    // Fills the place of argv[0], so that the tests list only the arguments themselves.
    arguments.insert(arguments.begin(), "vork74-extract");
    ParsedCommand command = parseCommandLine(static_cast<int>(arguments.size()), arguments.data(),
                                             ProgressLine::None, out, err);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(err.str(), "");
    return command;
}

void expectRange(const std::optional<NumberRange>& numbers, std::uint32_t first,
                 std::uint32_t last) {
    // Stops before an empty optional is read, but leaves only this helper; the calling test goes
    // on.
    ASSERT_TRUE(numbers.has_value());
    EXPECT_EQ(numbers->first, first);
    EXPECT_EQ(numbers->last, last);
}

constexpr TColor kBlueCcGreen66Red33 = 0x00CC6633;

TEST(SharedOptions, NumbersAndBackgroundReachTheChosenCommandsOptions) {
    const ExportOptions exported =
        std::get<ExportCommand>(
            parsed({"export", "a.chr", "--numbers", "3-5", "--background", "3366CC"}))
            .options;
    expectRange(exported.numbers, 3, 5);
    EXPECT_EQ(exported.background, kBlueCcGreen66Red33);

    // The options come in the other order here, and the single number 7 must give a range that
    // starts and ends at 7.
    const SheetOptions sheet = std::get<SheetCommand>(parsed({"sheet", "a.chr", "--background",
                                                              "3366CC", "--numbers", "7"}))
                                   .options;
    expectRange(sheet.numbers, 7, 7);
    EXPECT_EQ(sheet.background, kBlueCcGreen66Red33);

    const PaletteOptions palette =
        std::get<PaletteCommand>(parsed({"palette", "a.chr", "--background", "3366CC"})).options;
    EXPECT_EQ(palette.background, kBlueCcGreen66Red33);
}

TEST(SharedOptions, LeftOutTheyLeaveNumbersAndBackgroundEmpty) {
    const ExportOptions exported = std::get<ExportCommand>(parsed({"export", "a.chr"})).options;
    EXPECT_FALSE(exported.numbers.has_value());
    // Empty is not the same as black, which parses to a TColor of 0.
    EXPECT_FALSE(exported.background.has_value());
    const SheetOptions sheet = std::get<SheetCommand>(parsed({"sheet", "a.chr"})).options;
    EXPECT_FALSE(sheet.numbers.has_value());
    EXPECT_FALSE(sheet.background.has_value());
    EXPECT_FALSE(
        std::get<PaletteCommand>(parsed({"palette", "a.chr"})).options.background.has_value());
}

TEST(SharedOptions, JobsAreTheMachinesCoresUntilGiven) {
    // hardware_concurrency may return 0 when the count is unknown, and the default must still be
    // at least one job.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(std::get<ExportCommand>(parsed({"export", "a.chr"})).options.jobs, cores);
    // The short form is tried here and the long one with pack below.
    EXPECT_EQ(std::get<ExportCommand>(parsed({"export", "a.chr", "-j", "3"})).options.jobs, 3u);
    EXPECT_EQ(std::get<PackCommand>(parsed({"pack", "-o", "n.chr", "a_0001.bmp"})).options.jobs,
              cores);
    EXPECT_EQ(std::get<PackCommand>(parsed({"pack", "-o", "n.chr", "a_0001.bmp", "--jobs", "3"}))
                  .options.jobs,
              3u);
}

}  // namespace
}  // namespace vork
