/*
 * Builds the options that several commands share and the limits on their values. The two limit
 * functions and the --numbers and --background options all hand limitTo a test; it attaches the
 * test to the option as a validator that may rewrite the value, and throws a UsageError when the
 * test fails. The parser writes accepted values through references the caller gave, so those
 * variables must outlive the parse.
 */
#include "app/extract/cli/option_values.h"

#include "app/extract/cli/usage_error.h"
#include "app/extract/output/output_file.h"
#include "archive/decimal_text.h"
#include "archive/joined_words.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace vork {

namespace {

// Gives option a check that keeps each value accept takes, as accept may
// have rewritten it, and refuses any other as a usage error saying that
// option takes expected. description is what --help and the man page read
// of the limit ("1 to 1024", "{bmp,png}"), if anything.
CLI::Option* limitTo(CLI::Option* option, const std::string& expected,
                     const std::string& description, std::function<bool(std::string&)> accept) {
    // The validator keeps this reference and asks for the name only when it refuses a value, so
    // the option must still exist then.
    const CLI::Option& limited = *option;
    // A transform passes the rewritten value on to the option; a plain check would drop the
    // rewriting that limitToRange and limitToWords rely on.
    return option->transform(CLI::Validator(
        [&limited, expected, accept](std::string& value) {
            // An exception of our own, not a returned message, keeps the parser from wording the
            // error; the empty string below means accepted.
            if (!accept(value)) throw refusedValue(limited.get_name(), expected, value);
            return std::string();
        },
        description));
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Passing both ends makes words of different length unequal. The casts matter because
    // std::tolower is undefined for a negative char.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::optional<TColor> parseBackgroundColor(const std::string& text) {
    std::uint32_t rrggbb = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, rrggbb, 16);
    // Each test catches something else: the size refuses "fff", the stop position refuses
    // "12345g", which ends at the g, and the error refuses "-12345", as an unsigned number takes
    // no sign.
    if (text.size() != 6 || error != std::errc() || stop != end) return std::nullopt;
    return tColorFromRgb(rgbOfRrggbb(rrggbb));
}

CLI::Option* limitToRange(CLI::Option* option, int least, int most) {
    const std::string range = std::to_string(least) + " to " + std::to_string(most);
    return limitTo(option, range, range, [least, most](std::string& value) {
        // Both limits are cast to unsigned, so neither may be negative: -1 would become
        // 4294967295.
        const auto number = parseDecimal(value, static_cast<std::uint32_t>(most));
        if (!number || *number < static_cast<std::uint32_t>(least)) return false;
        value = std::to_string(*number);  // no leading zero left to be read as octal
        return true;
    });
}

std::string checkStandardOutputOffTerminal(const std::string& path) {
    // isatty gives 1 only for a terminal; a failure gives 0 and counts as no terminal.
    if (!namesStandardOutput(path) || ::isatty(STDOUT_FILENO) != 1) return {};
    return "standard output is a terminal; redirect it to a file or a pipe";
}

CLI::Option* limitToWords(CLI::Option* option, const std::vector<std::string>& words) {
    std::string choices;
    // For bmp and png this grows from "{bmp" to "{bmp,png"; the closing brace is added below.
    for (const std::string& word : words) choices += (choices.empty() ? "{" : ",") + word;
    // The words are copied into the check, which runs at parse time, when the caller's vector may
    // be gone.
    return limitTo(option, joinedWords(words), choices + "}", [words](std::string& value) {
        const auto word = std::find_if(words.begin(), words.end(), [&value](const std::string& w) {
            return sameIgnoringCase(w, value);
        });
        if (word == words.end()) return false;
        // "BMP" is stored as "bmp", so later code can compare exactly.
        value = *word;
        return true;
    });
}

CLI::Option* addNumbersOption(CLI::App& command, std::optional<NumberRange>& numbers) {
    CLI::Option* option =
        command
            .add_option_function<std::string>(
                "--numbers",
                [&numbers](const std::string& text) { numbers = parseNumberRange(text); },
                "Exactly these numbers, A-B or A")
            ->type_name("A-B");
    // The text is parsed twice: here to refuse a bad one, then in the callback above, which runs
    // after the validators and so gets a range that parses.
    return limitTo(option, "A-B or A with 0 <= A <= B <= " + std::to_string(kHighestPictureNumber),
                   "", [](const std::string& text) { return parseNumberRange(text).has_value(); });
}

CLI::Option* addBackgroundOption(CLI::App& command, std::optional<TColor>& background,
                                 const std::string& description) {
    CLI::Option* option =
        command
            .add_option_function<std::string>(
                "--background",
                [&background](const std::string& text) { background = parseBackgroundColor(text); },
                description)
            ->type_name("RRGGBB");
    return limitTo(option, "RRGGBB, six hexadecimal digits", "",
                   [](const std::string& text) { return parseBackgroundColor(text).has_value(); });
}

CLI::Option* addJobsOption(CLI::App& command, unsigned& jobs, const std::string& description) {
    // hardware_concurrency may return 0 when the count is unknown; at least one worker is kept.
    jobs = std::max(1u, std::thread::hardware_concurrency());
    return limitToRange(command.add_option("-j,--jobs", jobs, description)->type_name("N"), 1,
                        1024);
}

CLI::Option* addArchiveArgument(CLI::App& command, std::string& archive) {
    return command.add_option("ARCHIVE", archive, "Character archive (.chr)")
        ->required()
        ->type_name("FILE.chr");
}

}  // namespace vork
