#include "cli/option_values.h"

#include "decimal_text.h"
#include "output/output_file.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace vork {

std::optional<std::uint32_t> parsePictureNumber(std::string_view text) {
    return parseDecimal(text, kHighestPictureNumber);
}

std::optional<NumberRange> parseNumberRange(const std::string& text) {
    const std::size_t dash = text.find('-');
    const auto first = parsePictureNumber(std::string_view(text).substr(0, dash));
    const auto last = dash == std::string::npos
                          ? first
                          : parsePictureNumber(std::string_view(text).substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    return NumberRange{*first, *last};
}

std::optional<TColor> parseBackgroundColor(const std::string& text) {
    std::uint32_t rrggbb = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, rrggbb, 16);
    if (text.size() != 6 || error != std::errc() || stop != end) return std::nullopt;
    return tColorFromRgb(rgbOfRrggbb(rrggbb));
}

std::string checkNumberRange(const std::string& text) {
    return parseNumberRange(text) ? std::string() : "expected A-B with 0 <= A <= B <= 2147483647";
}

std::string checkBackgroundColor(const std::string& text) {
    return parseBackgroundColor(text) ? std::string() : "expected RRGGBB, six hexadecimal digits";
}

std::string checkStandardOutputOffTerminal(const std::string& path) {
    if (!namesStandardOutput(path) || ::isatty(STDOUT_FILENO) != 1) return {};
    return "standard output is a terminal; redirect it to a file or a pipe";
}

CLI::Validator numberRange(int least, int most) {
    CLI::Validator range = CLI::Range(least, most);
    range.description(std::to_string(least) + " to " + std::to_string(most));
    return range;
}

CLI::Validator oneOfWords(const std::vector<std::string>& words) {
    return CLI::IsMember(words, CLI::ignore_case);
}

CLI::Option* addNumbersOption(CLI::App& command, std::optional<NumberRange>& numbers) {
    return command
        .add_option_function<std::string>(
            "--numbers", [&numbers](const std::string& text) { numbers = parseNumberRange(text); },
            "Exactly these numbers, A-B or A")
        ->check(checkNumberRange)
        ->type_name("A-B");
}

CLI::Option* addBackgroundOption(CLI::App& command, std::optional<TColor>& background,
                                 const std::string& description) {
    return command
        .add_option_function<std::string>(
            "--background",
            [&background](const std::string& text) { background = parseBackgroundColor(text); },
            description)
        ->check(checkBackgroundColor)
        ->type_name("RRGGBB");
}

CLI::Option* addJobsOption(CLI::App& command, unsigned& jobs, const std::string& description) {
    jobs = std::max(1u, std::thread::hardware_concurrency());
    return command.add_option("-j,--jobs", jobs, description)
        ->check(numberRange(1, 1024))
        ->type_name("N");
}

CLI::Option* addArchiveArgument(CLI::App& command, std::string& archive) {
    return command.add_option("ARCHIVE", archive, "Character archive (.chr)")
        ->required()
        ->type_name("FILE.chr");
}

}  // namespace vork
