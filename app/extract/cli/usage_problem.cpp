/*
 * Turns a parse error into one line in the program's own words. usageProblem first finds the
 * command the arguments chose, then problemWithin picks a helper by the exception's class. The
 * helpers ignore the exception's text and search the command's options, their counts and the raw
 * arguments for the cause. A helper that finds none returns an empty string, and the parser's own
 * message is then shown, escaped.
 */
#include "app/extract/cli/usage_problem.h"

#include "app/extract/cli/option_text.h"
#include "archive/shown_text.h"

#include <CLI/CLI.hpp>

#include <cctype>

namespace vork {
namespace {

std::string quoted(const std::string& argument) { return "'" + escapeForTerminal(argument) + "'"; }

// "-x" and "--bogus", not "-" (standard output) nor "-5".
bool looksLikeOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-' &&
           std::isdigit(static_cast<unsigned char>(argument[1])) == 0;
}

std::string strayArgument(const std::string& argument) {
    return (looksLikeOption(argument) ? "unrecognized option " : "extra argument ") +
           quoted(argument);
}

// "--output FILE" for an option, "ARCHIVE" for an argument.
std::string withValueName(const CLI::Option& option) {
    // A flag expects no value, so it is shown by its name alone.
    return option.nonpositional() && option.get_expected_max() > 0
               ? option.get_name() + " " + valueNameOf(option)
               : option.get_name();
}

// The test is a plain function pointer, so a lambda given here cannot capture anything. Options
// are tried in the order the command lists them; null means that none matched.
const CLI::Option* firstOption(const CLI::App& command, bool (*broken)(const CLI::Option&)) {
    for (const CLI::Option* option : command.get_options()) {
        if (broken(*option)) return option;
    }
    return nullptr;
}

std::string missing(const CLI::App& command) {
    // Only the first missing option is named, even when several are.
    const CLI::Option* option = firstOption(
        command, [](const CLI::Option& o) { return o.get_required() && o.count() == 0; });
    return option ? "missing " + withValueName(*option) : std::string();
}

// The first given option that another given one excludes, or that lacks one
// it needs, in the order the parser checks them.
std::string clash(const CLI::App& command) {
    for (const CLI::Option* option : command.get_options()) {
        // An option that was not given can neither exclude nor need another.
        if (option->count() == 0) continue;
        for (const CLI::Option* other : option->get_excludes()) {
            if (other->count() > 0) {
                return option->get_name() + " cannot be used with " + other->get_name();
            }
        }
        for (const CLI::Option* other : option->get_needs()) {
            if (other->count() == 0) return option->get_name() + " needs " + other->get_name();
        }
    }
    return {};
}

// The option the last argument names, which the arguments end before its
// value ("-o", "--output", "-qo"), or one given more often than it is taken.
std::string valueCountProblem(const CLI::App& command, const std::vector<std::string>& arguments) {
    // This comes before the look at the last argument, as a repeated option may also stand last.
    // An option taking one value allows one, so giving it twice makes 2 > 1. Flags expect no value
    // and are passed over.
    if (const CLI::Option* repeated = firstOption(command, [](const CLI::Option& o) {
            return o.get_expected_max() > 0 &&
                   o.count() > static_cast<std::size_t>(std::max(o.get_items_expected_max(), 1));
        })) {
        return repeated->get_name() + " can be given only once";
    }
    if (arguments.empty() || !looksLikeOption(arguments.back())) return {};
    const std::string& last = arguments.back();
    // "--output=x" is cut to "--output", and without an equals sign the whole word is kept. In a
    // short group only the last letter can be waiting for a value, so "-qo" becomes "-o".
    const std::string name =
        last.starts_with("--") ? last.substr(0, last.find('=')) : std::string{'-', last.back()};
    // An unknown name gives null here, not an exception while another error is being described.
    const CLI::Option* option = command.get_option_no_throw(name);
    return option ? option->get_name() + " needs " + valueNameOf(*option) : std::string();
}

// "--quiet=loud": a value given to an option that takes none.
std::string valueForFlag(const CLI::App& command, const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // The first equals sign splits name from value, so "--quiet=a=b" is reported with the
        // value "a=b".
        const std::size_t equals = argument.find('=');
        if (!argument.starts_with("--") || equals == std::string::npos) continue;
        const CLI::Option* option = command.get_option_no_throw(argument.substr(0, equals));
        if (option && option->get_expected_max() == 0) {
            return option->get_name() + " takes no value, not " +
                   quoted(argument.substr(equals + 1));
        }
    }
    return {};
}

// Any other class of error, or a helper without an answer, gives an empty string, which
// usageProblem replaces with the parser's message.
std::string problemWithin(const CLI::App& command, const CLI::ParseError& error,
                          const std::vector<std::string>& arguments) {
    if (dynamic_cast<const CLI::RequiredError*>(&error)) return missing(command);
    if (dynamic_cast<const CLI::ExcludesError*>(&error) ||
        dynamic_cast<const CLI::RequiresError*>(&error)) {
        return clash(command);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        return valueCountProblem(command, arguments);
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error)) return valueForFlag(command, arguments);
    return {};
}

}  // namespace

const CLI::App* chosenCommand(const CLI::App& app) {
    // The filter accepts every subcommand, so parsed() below decides; the first one reached by the
    // parse is returned.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->parsed()) return command;
    }
    return nullptr;
}

std::string usageProblem(const CLI::App& app, const CLI::ParseError& error,
                         const std::vector<std::string>& arguments) {
    const CLI::App* command = chosenCommand(app);
    // Without a command there are no options of one to search, so the first argument is blamed:
    // "--bogus" as an unrecognized option, "foo" as not a command.
    if (command == nullptr) {
        if (arguments.empty()) return "a command is needed";
        if (looksLikeOption(arguments.front())) return strayArgument(arguments.front());
        return quoted(arguments.front()) + " is not a command";
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        // true also collects what the subcommands left over, where a stray argument after the
        // command's name ends up.
        const std::vector<std::string> stray = app.remaining(true);
        if (!stray.empty()) return strayArgument(stray.front());
    }
    const std::string problem = problemWithin(*command, error, arguments);
    return problem.empty() ? escapeForTerminal(error.what()) : problem;
}

}  // namespace vork
