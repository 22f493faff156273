/*
 * Turns the model of the command line into one troff page, built up in a string stream from top to
 * bottom. manPage writes the page's sections and hands each command to writeCommand, which sets
 * its usage, arguments, options, exit statuses and examples. Small helpers return ready-made
 * troff, so text is escaped once, on its way into the page, and their results must not go through
 * troff() again. manPageDate is separate: its result is passed in as the date, which keeps the
 * clock out of manPage.
 */
#include "tools/command_line_docs/man_page.h"

#include "archive/decimal_text.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <ctime>
#include <sstream>

namespace vork {
namespace {

// man sets an example 15 columns in, the section's indent and the examples'
// own, after "$ ": at 80 columns that leaves 63, the last one kept free as
// --help keeps it.
constexpr std::size_t kExampleWidth = 80 - 15 - 2 - 1;

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Text safe for troff: backslashes as \e, a minus sign \- wherever the hyphen
// does not join two letters (options, ranges), and a line never starting
// with a control character.
std::string troff(const std::string& text) {
    // "read-only" keeps its hyphen, while "1-9" becomes "1\-9" and "--raw" becomes "\-\-raw". The
    // result holds backslashes of its own, so escaping it twice would print them.
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            escaped += "\\e";
        } else if (c == '-' && !(i > 0 && isLetter(text[i - 1]) && i + 1 < text.size() &&
                                 isLetter(text[i + 1]))) {
            escaped += "\\-";
        } else {
            escaped += c;
        }
    }
    // A line that starts with a dot or an apostrophe is read as a request and would vanish from
    // the page; the zero-width \& in front makes it text. The first character alone is looked at,
    // so the text should be a single line.
    if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'')) escaped.insert(0, "\\&");
    return escaped;
}

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lowerFirst(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// Looks at the last character of the plain text, so it goes inside troff(), not around it. Empty
// text stays empty rather than turning into a lone full stop.
std::string sentence(const std::string& text) {
    return text.empty() || text.back() == '.' ? text : text + ".";
}

std::string bold(const std::string& text) { return "\\fB" + troff(text) + "\\fR"; }

// An option's or a command's name, every hyphen a minus sign as typed.
std::string boldName(const std::string& name) {
    // troff() would leave the second hyphen run of "--dry-run" a plain hyphen, as it joins two
    // letters. Here it becomes "\-\-dry\-run", which can be copied from the page and pasted into a
    // shell.
    std::string escaped;
    for (const char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return "\\fB" + escaped + "\\fR";
}
std::string italic(const std::string& text) { return "\\fI" + troff(text) + "\\fR"; }

std::string optionHeading(const ArgumentModel& option) {
    std::string heading;
    // Short names come before long ones: "-o" and "--output" with the value DIR give "-o, --output
    // DIR", the names in bold and the value in italics.
    for (const auto* list : {&option.shortNames, &option.longNames}) {
        for (const std::string& name : *list) {
            if (!heading.empty()) heading += ", ";
            heading += boldName(name);
        }
    }
    if (option.takesValue) {
        heading += ' ';
        heading += italic(option.valueName);
    }
    return heading;
}

std::string choicesNote(const ArgumentModel& option) {
    if (option.choices.empty()) return "";
    // The note starts with a space because it is appended straight after the description's
    // sentence; limitsNote does the same, so the notes can follow one another or be empty.
    std::string note = " One of:";
    for (const std::string& choice : option.choices) {
        note += ' ';
        note += bold(choice);
    }
    return note + ".";
}

// The range of a number, "required" for an option and the options it may
// not go with, as --help gives them after the description.
std::string limitsNote(const ArgumentModel& argument) {
    std::string note;
    if (!argument.range.empty()) {
        // A positional argument is known by its own name, an option by the name of its value. With
        // the range "1 to 1024" and the value SIZE the note reads "SIZE is 1 to 1024."
        const std::string& value = argument.name.empty() ? argument.valueName : argument.name;
        note.append(" ").append(italic(value)).append(" is ").append(troff(argument.range));
        note += '.';
    }
    // An empty name marks an option. A positional argument shows that it is required by having no
    // brackets in the usage line, so it gets no note.
    if (argument.required && argument.name.empty()) note += " Required.";
    for (const std::string& excluded : argument.excludes) {
        note += " Not with " + boldName(excluded) + ".";
    }
    return note;
}

std::string positionalUsage(const ArgumentModel& positional) {
    // The dots go inside the brackets: an optional argument that repeats is "[FILE...]", a
    // required one "FILE...".
    std::string usage = italic(positional.name) + (positional.repeated ? "..." : "");
    return positional.required ? usage : "[" + usage + "]";
}

void writeCommand(std::ostream& page, const std::string& program, const CommandModel& command) {
    page << ".SS " << troff(command.name) << "\n";
    page << bold(program) << " " << bold(command.name) << " [\\fIOPTIONS\\fR]";
    for (const ArgumentModel& positional : command.positionals) {
        page << " " << positionalUsage(positional);
    }
    // .PP ends the usage line's paragraph; without it troff would fill the description onto the
    // same line.
    page << "\n.PP\n" << troff(sentence(command.description)) << "\n";
    for (const ArgumentModel& positional : command.positionals) {
        page << ".TP\n"
             << italic(positional.name) << "\n"
             << troff(sentence(positional.description)) << limitsNote(positional) << "\n";
    }
    for (const ArgumentModel& option : command.options) {
        // .TP takes the next line as the tag and what follows as the indented text, so the heading
        // and its description must each stay on one line of their own.
        page << ".TP\n"
             << optionHeading(option) << "\n"
             << troff(sentence(option.description)) << choicesNote(option) << limitsNote(option)
             << "\n";
    }
    if (!command.notes.exitStatuses.empty()) {
        page << ".PP\nExit status:\n.RS\n";
        for (const ExitStatusNote& note : command.notes.exitStatuses) {
            page << ".TP 5\n"
                 << bold(std::to_string(note.status)) << "\n"
                 << troff(sentence(note.meaning)) << "\n";
        }
        page << ".RE\n";
    }
    if (!command.notes.examples.empty()) {
        page << ".PP\nExample" << (command.notes.examples.size() > 1 ? "s" : "") << ":\n.RS\n.nf\n";
        for (const std::string& example : command.notes.examples) {
            const char* prompt = "$ ";
            // .nf keeps these lines as they are, so an example is broken to the width here. Its
            // first line gets the "$ " prompt and later ones two spaces, which lines them up under
            // the command; the prompt starts afresh with each example.
            for (const std::string& line : exampleLines(example, kExampleWidth)) {
                page << prompt << troff(line) << "\n";
                prompt = "  ";
            }
        }
        page << ".fi\n.RE\n";
    }
}

}  // namespace

std::string manPageDate(const char* sourceDateEpoch) {
    std::time_t when = std::time(nullptr);
    std::tm parts{};
    long long seconds = 0;
    const char* end = sourceDateEpoch ? sourceDateEpoch + std::strlen(sourceDateEpoch) : nullptr;
    // allDigits turns away signs and blanks, and from_chars reports a number too big for long
    // long. In either case, as with a null pointer, the date falls back to the current local time.
    // "0" gives January 1970.
    if (sourceDateEpoch && allDigits(sourceDateEpoch) &&
        std::from_chars(sourceDateEpoch, end, seconds).ec == std::errc()) {
        when = static_cast<std::time_t>(seconds);
        gmtime_r(&when, &parts);
    } else {
        localtime_r(&when, &parts);
    }
    char date[64];
    // strftime returns the length it wrote, or 0 if the text did not fit, so the string is never
    // built from an unfilled buffer.
    return std::string(date, std::strftime(date, sizeof date, "%B %Y", &parts));
}

std::string manPage(const ProgramModel& program, const std::string& versionText,
                    const std::string& date) {
    std::istringstream versionLines(versionText);
    std::string title;
    std::getline(versionLines, title);

    std::ostringstream page;
    page << ".\\\" Generated from the program's option definitions; edit those instead.\n";
    page << ".TH " << upperCase(troff(program.name)) << " 1 \"" << troff(date) << "\" \""
         << troff(title) << "\" \"User Commands\"\n";
    // Index tools behind whatis and apropos read this section as "name \- description", so it has
    // to stay on one line in that form.
    page << ".SH NAME\n"
         << troff(program.name) << " \\- " << troff(lowerFirst(program.description)) << "\n";
    page << ".SH SYNOPSIS\n";
    for (const CommandModel& command : program.commands) {
        page << ".br\n" << bold(program.name) << " " << bold(command.name) << " [\\fIOPTIONS\\fR]";
        for (const ArgumentModel& positional : command.positionals) {
            page << " " << positionalUsage(positional);
        }
        page << "\n";
    }
    page << ".br\n" << bold(program.name) << " [\\fICOMMAND\\fR] " << bold("--help") << "\n";
    page << ".br\n" << bold(program.name) << " " << bold("--version") << "\n";
    page << ".SH DESCRIPTION\n" << troff(sentence(program.description)) << "\n";
    page << ".SH OPTIONS\n";
    for (const ArgumentModel& option : program.options) {
        page << ".TP\n"
             << optionHeading(option) << "\n"
             << troff(sentence(option.description)) << "\n";
    }
    page << ".SH COMMANDS\n";
    for (const CommandModel& command : program.commands) writeCommand(page, program.name, command);
    page << ".SH \"EXIT STATUS\"\nEach command above lists its own; " << bold("2")
         << " always means bad options.\n";
    page << ".SH SEE ALSO\n.BR vork74\\-pic\\-hacker (1)\n";
    page << ".SH COPYRIGHT\n";
    for (std::string line; std::getline(versionLines, line);) page << troff(line) << "\n.br\n";
    return page.str();
}

}  // namespace vork
