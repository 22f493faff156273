#pragma once
// The options several of the exporter's commands take alike, each defined
// once, and the values they take: the picture numbers of --numbers (read
// by the core's rule), the colour of --background with its parser, the
// worker count of --jobs and the one archive a command reads; and the limits an option's value
// keeps to, each told once for --help, the man page and the usage error
// that refuses a value outside it.

#include "archive/color.h"
#include "archive/picture_number_rules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace vork {

// "RRGGBB", six hexadecimal digits, as the TColor the window's user
// background would hold; nothing when malformed.
std::optional<TColor> parseBackgroundColor(const std::string& text);

// Makes option take only a whole number in least ... most, which --help and
// the man page show as "least to most"; any other value is a usage error,
// "--jobs must be 1 to 1024, not '0'".
CLI::Option* limitToRange(CLI::Option* option, int least, int most);

// For an output that is no text: empty unless path is "-" while standard
// output is a terminal, which the bytes would act on.
std::string checkStandardOutputOffTerminal(const std::string& path);

// Makes option take only one of words, in any case, turned into the word as
// written here; any other value is a usage error, "--format must be bmp or
// png, not 'gif'".
CLI::Option* limitToWords(CLI::Option* option, const std::vector<std::string>& words);

// Adds "--numbers A-B" (or A) to command: exactly those numbers, checked as
// the option is read and put into numbers, which stays empty without it.
CLI::Option* addNumbersOption(CLI::App& command, std::optional<NumberRange>& numbers);

// Adds "--background RRGGBB" to command, described as description: checked
// as the option is read and put into background, which stays empty without
// it.
CLI::Option* addBackgroundOption(CLI::App& command, std::optional<TColor>& background,
                                 const std::string& description);

// Adds "-j, --jobs N", 1 to 1024, to command, described as description; jobs
// is the machine's cores until given.
CLI::Option* addJobsOption(CLI::App& command, unsigned& jobs, const std::string& description);

// Adds the required argument ARCHIVE, the one archive command reads.
CLI::Option* addArchiveArgument(CLI::App& command, std::string& archive);

}  // namespace vork
