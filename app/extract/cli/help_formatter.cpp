/*
 * Builds the --help page from what the option parser knows about a command. make_help joins the
 * usage, description, tables and footer; the tables are lists of Entry that section sets in two
 * columns, and a table without entries adds nothing. Text goes through wrapped, which also turns
 * the placeholder for unbreakable spaces back into real ones, so text marked by unbroken has to
 * pass through it. The footer is parsed back into notes and laid out anew.
 */
#include "app/extract/cli/help_formatter.h"

#include "app/extract/cli/command_notes.h"
#include "app/extract/cli/option_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <sstream>

namespace vork {
namespace {

constexpr std::size_t kLineWidth = 79;  // the last column left free
constexpr std::size_t kIndent = 2;
constexpr std::size_t kGap = 2;
// A longer left column puts its text on the next line instead.
constexpr std::size_t kWidestColumn = 30;

// Stands for a space that no line breaks at, until the lines are made.
constexpr char kUnbrokenSpace = '\x1f';

// Keeps a note such as "1 to 1024" on one line: the placeholder is not whitespace to the stream
// that wrapped reads words from.
std::string unbroken(std::string text) {
    std::replace(text.begin(), text.end(), ' ', kUnbrokenSpace);
    return text;
}

// text broken at spaces into lines of at most width characters; a longer
// word gets a line of its own.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string line;
    // Reading by words also folds line breaks and runs of spaces in the text into single spaces.
    for (std::string word; words >> word;) {
        // The test for an empty line lets an overlong first word through without an empty line
        // before it.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    // The placeholder is one byte like the space it becomes, so the widths measured above still
    // hold. They count bytes, not characters.
    for (std::string& made : lines) std::replace(made.begin(), made.end(), kUnbrokenSpace, ' ');
    return lines;
}

std::string sentence(const std::string& text) {
    return text.empty() || text.back() == '.' ? text : text + ".";
}

std::string paragraph(const std::string& text) {
    std::string result;
    for (const std::string& line : wrapped(text, kLineWidth)) result += line + '\n';
    return result;
}

struct Entry {
    std::string left;
    std::string right;
};

// A heading and its entries in two columns, the right one wrapped.
std::string section(const std::string& heading, const std::vector<Entry>& entries) {
    // Lets make_help ask for each section without checking whether the command has such entries.
    if (entries.empty()) return "";
    std::size_t widest = 0;
    for (const Entry& entry : entries) widest = std::max(widest, entry.left.size());
    // A widest left text of 18 puts the right column at 2 + 18 + 2 = 22. One of 40 is capped at
    // 30, which gives 34 and leaves 79 - 34 = 45 for the right text.
    const std::size_t column = kIndent + std::min(widest, kWidestColumn) + kGap;
    std::string text = "\n" + heading + ":\n";
    for (const Entry& entry : entries) {
        std::string line = std::string(kIndent, ' ') + entry.left;
        const std::vector<std::string> right = wrapped(entry.right, kLineWidth - column);
        for (const std::string& part : right) {
            // With the column at 34, a left text of 30 just fits (2 + 30 + 2), while one of 31
            // goes out on its own line. Later parts start from an empty line, so this can hold
            // only for the first.
            if (line.size() + kGap > column) {
                text += line + '\n';
                line.clear();
            }
            // Pads the left text to the column, or makes a blank left column for a continued part.
            line.resize(column, ' ');
            text += line + part + '\n';
            line.clear();
        }
        // Without a description the loop above never runs, and the left text would be lost.
        if (right.empty()) text += line + '\n';
    }
    return text;
}

std::string positionalUsage(const CLI::Option& positional) {
    // The dots mark a positional that takes more than one value, so an optional one reads
    // "[NAME...]".
    const std::string name =
        positional.get_name() + (positional.get_items_expected_max() > 1 ? "..." : "");
    return positional.get_required() ? name : "[" + name + "]";
}

std::vector<const CLI::Option*> positionalsOf(const CLI::App& app) {
    return app.get_options([](const CLI::Option* option) { return !option->nonpositional(); });
}

std::vector<const CLI::Option*> optionsOf(const CLI::App& app) {
    return app.get_options([](const CLI::Option* option) { return option->nonpositional(); });
}

std::vector<const CLI::App*> commandsOf(const CLI::App& app) {
    // Called with a filter, the library looks through all defined subcommands; without one it
    // returns those parsed from the command line.
    return app.get_subcommands([](const CLI::App*) { return true; });
}

std::string usage(const CLI::App& app, const std::string& name) {
    const std::string prefix = "Usage: ";
    if (!commandsOf(app).empty()) {
        // As wide as the prefix, so the further forms line up under the first.
        const std::string indent(prefix.size(), ' ');
        std::string text = prefix + name + " COMMAND [OPTIONS] ARGUMENTS\n" + indent + name +
                           " [COMMAND] --help\n";
        // The no_throw lookup gives null for a missing option, where get_option would throw.
        if (app.get_option_no_throw("--version") != nullptr) {
            text += indent + name + " --version\n";
        }
        return text;
    }
    std::string line = name + (optionsOf(app).empty() ? "" : " [OPTIONS]");
    for (const CLI::Option* positional : positionalsOf(app)) {
        line += " " + positionalUsage(*positional);
    }
    return prefix + line + '\n';
}

// What an option takes and needs, after its description.
std::string described(const CLI::Option& option) {
    std::string text = option.get_description();
    std::vector<std::string> notes;
    if (const std::string range = rangeOf(option); !range.empty()) {
        notes.push_back(unbroken(range));
    }
    // A positional needs no such note, since its missing brackets already say so.
    if (option.get_required() && option.nonpositional()) notes.push_back("required");
    for (const std::string& excluded : excludedOptionsOf(option)) {
        notes.push_back(unbroken("not with " + excluded));
    }
    // A description "Quality" with a range and a need becomes "Quality; 1 to 100; required".
    for (const std::string& note : notes) text += "; " + note;
    return text;
}

std::vector<Entry> argumentEntries(const CLI::App& app) {
    std::vector<Entry> entries;
    for (const CLI::Option* positional : positionalsOf(app)) {
        entries.push_back({positionalUsage(*positional), described(*positional)});
    }
    return entries;
}

// "-o, --output DIR"; long-only options lined up under the long names when
// some option has a short one.
std::vector<Entry> optionEntries(const CLI::App& app) {
    const auto options = optionsOf(app);
    const bool anyShort = std::any_of(options.begin(), options.end(), [](const CLI::Option* o) {
        return !o->get_snames().empty();
    });
    std::vector<Entry> entries;
    for (const CLI::Option* option : options) {
        std::string names;
        for (const std::string& name : option->get_snames()) names += "-" + name + ", ";
        // Four spaces are as wide as "-o, ", which lines the long name up with those that follow a
        // short one.
        if (names.empty() && anyShort) names = "    ";
        std::string longNames;
        for (const std::string& name : option->get_lnames()) {
            longNames += (longNames.empty() ? "--" : ", --") + name;
        }
        // Each short name was added with a trailing ", ", which is cut when no long name follows:
        // "-o, " becomes "-o".
        names = longNames.empty() ? names.substr(0, names.size() - 2) : names + longNames;
        // A flag takes no value and so shows no value name.
        if (option->get_expected_max() > 0) names += " " + valueNameOf(*option);
        entries.push_back({names, described(*option)});
    }
    return entries;
}

std::vector<Entry> commandEntries(const CLI::App& app) {
    std::vector<Entry> entries;
    for (const CLI::App* command : commandsOf(app)) {
        entries.push_back({command->get_name(), command->get_description()});
    }
    return entries;
}

// An example too long for a line goes on over several, as a shell reads it.
std::string example(const std::string& commandLine) {
    std::string text;
    // The indent is taken off the width here because it is put back in front of each line: 77 + 2
    // = 79.
    for (const std::string& line : exampleLines(commandLine, kLineWidth - kIndent)) {
        text += std::string(kIndent, ' ') + line + '\n';
    }
    return text;
}

std::string footer(const CLI::App& app) {
    const std::string text = app.get_footer();
    if (text.empty()) return "";
    const CommandNotes notes = parseCommandNotes(text);
    // A footer that yields no notes is free text and is printed as a wrapped paragraph.
    if (notes.exitStatuses.empty() && notes.examples.empty()) return "\n" + paragraph(text);
    std::vector<Entry> statuses;
    for (const ExitStatusNote& note : notes.exitStatuses) {
        statuses.push_back({std::to_string(note.status), note.meaning});
    }
    std::string result = section("Exit status", statuses);
    if (!notes.examples.empty()) {
        // The stored footer has the singular heading whatever the count, so the plural is chosen
        // here.
        result += notes.examples.size() > 1 ? "\nExamples:\n" : "\nExample:\n";
        for (const std::string& commandLine : notes.examples) result += example(commandLine);
    }
    return result;
}

class HelpFormatter final : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode /*mode*/) const override {
        // The mode is ignored, so subcommands are listed by name and description in every mode.
        return usage(*app, name) + "\n" + paragraph(sentence(app->get_description())) +
               section("Arguments", argumentEntries(*app)) +
               section("Options", optionEntries(*app)) + section("Commands", commandEntries(*app)) +
               footer(*app);
    }
};

}  // namespace

std::shared_ptr<CLI::FormatterBase> makeHelpFormatter() {
    return std::make_shared<HelpFormatter>();
}

}  // namespace vork
