/*
 * Turns a CLI11 command line into plain data for its documentation. modelOf walks the program and
 * its subcommands, argumentOf reads each option into an ArgumentModel, and addArguments sorts
 * these into positionals and options. Nothing is parsed; the App only has to be fully set up
 * beforehand.
 */
#include "tools/command_line_docs/command_model.h"

#include "app/extract/cli/option_text.h"

#include <CLI/CLI.hpp>

namespace vork {
namespace {

ValueKind kindOf(const std::string& valueName, bool hasChoices) {
    // The order decides: choices win over the name, and a name such as "FILE.chr" is an Archive
    // because .chr is tested before FILE.
    if (hasChoices) return ValueKind::Choice;
    if (valueName.find(".chr") != std::string::npos) return ValueKind::Archive;
    if (valueName == "DIR") return ValueKind::Directory;
    if (valueName.starts_with("FILE")) return ValueKind::File;
    return ValueKind::Other;
}

ArgumentModel argumentOf(const CLI::Option& option) {
    ArgumentModel argument;
    for (const std::string& name : option.get_snames()) argument.shortNames.push_back("-" + name);
    for (const std::string& name : option.get_lnames()) argument.longNames.push_back("--" + name);
    argument.description = option.get_description();
    argument.takesValue = option.get_expected_max() > 0;
    if (argument.takesValue) {
        argument.valueName = valueNameOf(option);
        argument.choices = choicesOf(option);
        argument.kind = kindOf(argument.valueName, !argument.choices.empty());
    }
    argument.range = rangeOf(option);
    argument.excludes = excludedOptionsOf(option);
    argument.required = option.get_required();
    // The name is set only for an argument without a dashed name; addArguments tells positionals
    // from options by it.
    if (option.get_positional() && !option.nonpositional()) {
        argument.name = option.get_name();
        argument.repeated = option.get_items_expected_max() > 1;
    }
    return argument;
}

void addArguments(const CLI::App& app, std::vector<ArgumentModel>& positionals,
                  std::vector<ArgumentModel>& options) {
    for (const CLI::Option* option : app.get_options()) {
        const ArgumentModel argument = argumentOf(*option);
        (argument.name.empty() ? options : positionals).push_back(argument);
    }
}

}  // namespace

ProgramModel modelOf(const CLI::App& app) {
    ProgramModel program{app.get_name(), app.get_description(), {}, {}, app.get_footer()};
    // The program's own positionals are collected here and dropped, as only commands list theirs.
    std::vector<ArgumentModel> noPositionals;
    addArguments(app, noPositionals, program.options);
    // With a filter CLI11 returns the defined subcommands; without one it would return only those
    // parsed, here none.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        CommandModel command{
            sub->get_name(), sub->get_description(), {}, {}, parseCommandNotes(sub->get_footer())};
        addArguments(*sub, command.positionals, command.options);
        program.commands.push_back(command);
    }
    return program;
}

std::string joinedNames(const ArgumentModel& option) {
    std::string names;
    // Short names come first, as in "-o, --output".
    for (const auto* list : {&option.shortNames, &option.longNames}) {
        for (const std::string& name : *list) names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

}  // namespace vork
