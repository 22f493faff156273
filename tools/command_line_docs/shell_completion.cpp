/*
 * Writes three shell scripts from the same model, each as text put together in a string stream.
 * The bash script finds the command word itself, counts the positional arguments before the cursor
 * and picks an answer in nested case statements. The zsh script describes options and arguments to
 * _arguments, first for the program and then for the chosen command, and the fish script is a flat
 * list of complete lines guarded by conditions. In each, a value's ValueKind decides what is
 * offered, through one function per shell.
 */
#include "tools/command_line_docs/shell_completion.h"

#include <sstream>

namespace vork {
namespace {

constexpr const char* kGeneratedNote =
    "# Generated from the program's option definitions; edit those instead.\n";

// text as one single-quoted shell word.
std::string quoted(const std::string& text) {
    // A single-quoted word cannot hold a single quote, so each one closes the word, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string word = "'";
    for (const char c : text) {
        if (c == '\'') {
            word += "'\\''";
        } else {
            word += c;
        }
    }
    return word + "'";
}

// The shells split this list at its spaces again, so a name or choice with a space in it would
// come out as two words.
std::string joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

std::vector<std::string> namesOf(const std::vector<ArgumentModel>& options) {
    // Names stay grouped by option, short ones before long ones. Callers also pass a list of one
    // to get a single option's names.
    std::vector<std::string> names;
    for (const ArgumentModel& option : options) {
        names.insert(names.end(), option.shortNames.begin(), option.shortNames.end());
        names.insert(names.end(), option.longNames.begin(), option.longNames.end());
    }
    return names;
}

std::string functionName(const std::string& program) {
    // Hyphens turn into underscores, so "my-tool" gives "_my_tool"; the other characters are kept.
    std::string name = "_";
    for (const char c : program) name += c == '-' ? '_' : c;
    return name;
}

// --- bash

std::string bashValueCompletion(const ArgumentModel& argument) {
    // The result is a single bash statement that fills COMPREPLY and can stand in a case branch.
    // _filedir with an extension still offers folders, so an archive can be reached inside one.
    switch (argument.kind) {
        case ValueKind::Archive:
            return "_filedir chr";
        case ValueKind::Directory:
            return "_filedir -d";
        case ValueKind::File:
            return "_filedir";
        case ValueKind::Choice:
            return "COMPREPLY=($(compgen -W " + quoted(joined(argument.choices)) + " -- \"$cur\"))";
        case ValueKind::Other:
            break;
    }
    // An empty reply offers nothing, which suits a free number or word better than a list of
    // files.
    return "COMPREPLY=()";
}

void writeBashCommand(std::ostream& script, const std::string& positionalFunction,
                      const CommandModel& command) {
    // Options that take a value are needed twice: to complete the value when such an option is the
    // previous word, and to keep that value from being counted as a positional argument.
    std::vector<ArgumentModel> valued;
    for (const ArgumentModel& option : command.options) {
        if (option.takesValue) valued.push_back(option);
    }
    const std::string valueOptions = joined(namesOf(valued));
    script << "        " << command.name << ")\n";
    // With no such option the whole case statement is left out.
    if (!valued.empty()) {
        script << "            case $prev in\n";
        for (const ArgumentModel& option : valued) {
            std::string names = joined(namesOf({option}));
            // The spaces between the names become case alternatives, so "-o --output" turns into
            // the pattern -o|--output.
            for (char& c : names) c = c == ' ' ? '|' : c;
            script << "                " << names << ") " << bashValueCompletion(option)
                   << "; return ;;\n";
        }
        script << "            esac\n";
    }
    // --flag=VALUE for an option that takes none: nothing to offer.
    script << "            $split && return\n";
    // This comes after the check of $prev, so a value that starts with a hyphen is not mistaken
    // for an option. The value names go to the counting function as one quoted word, its $1, and
    // the function must run before the case on $positional that follows.
    script << "            if [[ $cur == -* ]]; then\n"
           << "                COMPREPLY=($(compgen -W " << quoted(joined(namesOf(command.options)))
           << " -- \"$cur\"))\n"
           << "                return\n"
           << "            fi\n"
           << "            " << positionalFunction << " " << quoted(valueOptions) << "\n"
           << "            case $positional in\n";
    for (std::size_t i = 0; i < command.positionals.size(); ++i) {
        const ArgumentModel& positional = command.positionals[i];
        const bool last = i + 1 == command.positionals.size();
        // Positions count from 0, as the counting function does. For ARCHIVE followed by a
        // repeated NAME the branches are 0) and *), so the second and later words are completed
        // alike. The star matches anything and so must be the last branch. Without a repeated
        // argument, words beyond the last position match no branch and get no offers.
        script << "                " << (last && positional.repeated ? "*" : std::to_string(i))
               << ") " << bashValueCompletion(positional) << " ;;\n";
    }
    script << "            esac\n"
           << "            ;;\n";
}

// --- zsh

std::string parenthesized(const std::string& text) {
    std::string result = "(";
    result += text;
    result += ')';
    return result;
}

// text inside the [description] of a zsh _arguments item.
std::string zshDescription(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        // An unescaped ] would end the description early and leave the rest to be read as part of
        // the option's specification.
        if (c == '[' || c == ']' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// text as the :message: of a zsh _arguments item.
std::string zshMessage(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        // Colons separate the fields of an item, so "W:H" must be written "W\:H" or H would be
        // taken for the action.
        if (c == ':' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string zshValueAction(const ArgumentModel& argument) {
    switch (argument.kind) {
        case ValueKind::Archive:
            // (#i) matches the extension in either case, and (-.) keeps to regular files,
            // following symbolic links. _files still offers folders besides.
            return "_files -g \"*.(#i)chr(-.)\"";
        case ValueKind::Directory:
            return "_files -/";
        case ValueKind::File:
            return "_files";
        case ValueKind::Choice:
            return parenthesized(joined(argument.choices));
        case ValueKind::Other:
            break;
    }
    // An action of a single space makes _arguments show the message but offer no matches.
    return " ";
}

std::string zshOptionWords(const ArgumentModel& option) {
    const std::vector<std::string> names = namesOf({option});
    // The list in front names what is no longer offered once this option is used. With two names,
    // each rules out both, so --output is not offered after -o; a single name needs no list, as
    // _arguments offers an option once by default.
    const std::string exclusions = names.size() > 1 ? parenthesized(joined(names)) : "";
    std::string words;
    for (const std::string& name : names) {
        std::string word = exclusions;
        word += name;
        // "=" lets a long option's value follow an equals sign or come as the next word; "+" lets
        // a short option's value follow directly or as the next word. -o and --output with the
        // value DIR give '(-o --output)-o+[...]:DIR:_files -/' and '(-o
        // --output)--output=[...]:DIR:_files -/'.
        if (option.takesValue) word += name.starts_with("--") ? "=" : "+";
        word += '[';
        word += zshDescription(option.description);
        word += ']';
        if (option.takesValue) {
            word += ':';
            word += zshMessage(option.valueName);
            word += ':';
            word += zshValueAction(option);
        }
        if (!words.empty()) words += ' ';
        words += quoted(word);
    }
    return words;
}

void writeZshCommand(std::ostream& script, const CommandModel& command) {
    // -s allows single-letter options to be joined behind one hyphen, and -S stops completing
    // options after a bare "--".
    script << "                " << command.name << ")\n"
           << "                    _arguments -s -S";
    for (const ArgumentModel& option : command.options) {
        script << " \\\n                        " << zshOptionWords(option);
    }
    for (std::size_t i = 0; i < command.positionals.size(); ++i) {
        const ArgumentModel& positional = command.positionals[i];
        const bool last = i + 1 == command.positionals.size();
        // Positions count from 1 here, where the bash script counts from 0. A repeated last
        // argument takes the star, which stands for the remaining words.
        const std::string position = last && positional.repeated ? "*" : std::to_string(i + 1);
        script << " \\\n                        "
               << quoted(position + ":" + zshMessage(positional.name) + ":" +
                         zshValueAction(positional));
    }
    script << "\n                    ;;\n";
}

// --- fish

std::string fishValueArguments(const ArgumentModel& argument, const std::string& archives) {
    // -x asks for a value and turns file names off, while -r -F asks for one and turns them on.
    // The archives function is named inside single quotes, so fish calls it when completing, not
    // when the script is loaded.
    switch (argument.kind) {
        case ValueKind::Archive:
            return " -x -a '(" + archives + ")'";
        case ValueKind::Directory:
            return " -x -a '(__fish_complete_directories)'";
        case ValueKind::File:
            return " -r -F";
        case ValueKind::Choice:
            return " -x -a " + quoted(joined(argument.choices));
        case ValueKind::Other:
            break;
    }
    return " -x";
}

std::string fishOptionNames(const ArgumentModel& option) {
    std::string names;
    // fish wants names without their hyphens: "-o" becomes "-s o" and "--output" becomes "-l
    // output". The lengths cut off rely on short names starting with one hyphen and long ones with
    // two.
    for (const std::string& name : option.shortNames) names += " -s " + name.substr(1);
    for (const std::string& name : option.longNames) names += " -l " + name.substr(2);
    return names;
}

}  // namespace

std::string bashCompletion(const ProgramModel& program) {
    std::vector<std::string> commands;
    for (const CommandModel& command : program.commands) commands.push_back(command.name);
    std::ostringstream script;
    script << "# bash completion for " << program.name << "\n" << kGeneratedNote << "\n";
    // Sets positional to the number of arguments before the word being
    // completed that are neither options nor an option's value.
    const std::string positionalFunction = functionName(program.name) + "_positional";
    // bash scoping lets this function read words, cword and command_at from its caller and set the
    // caller's positional. Spaces around the list and the word make "-o" match as a whole word and
    // not inside "--output". With -o taking a value, "tool get -o out a.chr" and the cursor on the
    // next word, -o skips out and a.chr counts, so positional is 1.
    script << positionalFunction << "()\n"
           << "{\n"
           << "    local j value_options=\" $1 \"\n"
           << "    positional=0\n"
           << "    for ((j = command_at + 1; j < cword; j++)); do\n"
           << "        if [[ $value_options == *\" ${words[j]} \"* ]]; then\n"
           << "            ((j++))\n"
           << "        elif [[ ${words[j]} != -* ]]; then\n"
           << "            ((positional++))\n"
           << "        fi\n"
           << "    done\n"
           << "}\n\n";
    // _init_completion -s splits --flag=VALUE into prev and cur and sets split, which the command
    // branches rely on. The loop then stops at the first word without a leading hyphen. If that
    // reaches the cursor, no command has been given yet, and the program's own options or the
    // command names are offered.
    script << functionName(program.name) << "()\n"
           << "{\n"
           << "    local cur prev words cword split positional command_at\n"
           << "    _init_completion -s || return\n\n"
           << "    for ((command_at = 1; command_at < cword; command_at++)); do\n"
           << "        [[ ${words[command_at]} != -* ]] && break\n"
           << "    done\n"
           << "    if ((command_at >= cword)); then\n"
           << "        if [[ $cur == -* ]]; then\n"
           << "            COMPREPLY=($(compgen -W " << quoted(joined(namesOf(program.options)))
           << " -- \"$cur\"))\n"
           << "        else\n"
           << "            COMPREPLY=($(compgen -W " << quoted(joined(commands))
           << " -- \"$cur\"))\n"
           << "        fi\n"
           << "        return\n"
           << "    fi\n\n"
           << "    case ${words[command_at]} in\n";
    for (const CommandModel& command : program.commands) {
        writeBashCommand(script, positionalFunction, command);
    }
    script << "    esac\n"
           << "} &&\n"
           << "    complete -F " << functionName(program.name) << " " << program.name << "\n";
    return script.str();
}

std::string zshCompletion(const ProgramModel& program) {
    std::ostringstream script;
    // zsh looks for #compdef on the first line of the file, so the note has to come after it.
    script << "#compdef " << program.name << "\n" << kGeneratedNote << "\n";
    // _arguments -C changes curcontext and reports through state, line and opt_args, so these are
    // declared here and do not leak into the user's shell.
    script << "local curcontext=$curcontext state line\n"
           << "typeset -A opt_args\n\n"
           << "_arguments -C";
    for (const ArgumentModel& option : program.options) {
        for (const std::string& name : namesOf({option})) {
            // "(- *)" rules out the other options and the arguments: after --help or the like
            // there is nothing more to offer.
            script << " \\\n    "
                   << quoted("(- *)" + name + "[" + zshDescription(option.description) + "]");
        }
    }
    // The two colons after the star narrow words to the normal arguments, starting with the
    // command. The inner _arguments call thus sees the command as its program name and counts
    // positions after it.
    script << " \\\n    '1:command:->command' \\\n    '*::argument:->argument'\n\n"
           << "case $state in\n"
           << "    command)\n"
           << "        local -a commands=(\n";
    for (const CommandModel& command : program.commands) {
        // _describe splits at the first unescaped colon, so the name is escaped and the
        // description can keep its colons.
        script << "            " << quoted(zshMessage(command.name) + ":" + command.description)
               << "\n";
    }
    script << "        )\n"
           << "        _describe -t commands command commands\n"
           << "        ;;\n"
           << "    argument)\n"
           << "        case $line[1] in\n";
    for (const CommandModel& command : program.commands) writeZshCommand(script, command);
    script << "        esac\n"
           << "        ;;\n"
           << "esac\n";
    return script.str();
}

std::string fishCompletion(const ProgramModel& program) {
    std::vector<std::string> commands;
    for (const CommandModel& command : program.commands) commands.push_back(command.name);
    const std::string complete = "complete -c " + program.name;
    std::ostringstream script;
    script << "# fish completion for " << program.name << "\n" << kGeneratedNote << "\n";
    // .chr files in any case, and folders to go down into.
    std::string archives = "_";
    // functionName already starts with an underscore, so "my-tool" gives "__my_tool_archives".
    archives += functionName(program.name);
    archives += "_archives";
    script << "function " << archives << "\n"
           << "    for path in (__fish_complete_path (commandline -ct))\n"
           << "        if string match -q -r -i -- '(\\.chr|/)$' (string split -f1 \\t -- $path)\n"
           << "            echo $path\n"
           << "        end\n"
           << "    end\n"
           << "end\n\n";
    // Turns file names off for the whole program; the lines below bring them back where a value or
    // argument is a file.
    script << complete << " -f\n";
    // The condition holds until a command has been typed, so these options and the command names
    // are not offered after one.
    for (const ArgumentModel& option : program.options) {
        script << complete << " -n __fish_use_subcommand" << fishOptionNames(option) << " -d "
               << quoted(option.description) << "\n";
    }
    for (const CommandModel& command : program.commands) {
        script << complete << " -n __fish_use_subcommand -a " << command.name << " -d "
               << quoted(command.description) << "\n";
    }
    for (const CommandModel& command : program.commands) {
        // The condition has a space in it and must reach -n as one quoted word.
        const std::string inCommand =
            complete + " -n " + quoted("__fish_seen_subcommand_from " + command.name);
        for (const ArgumentModel& option : command.options) {
            script << inCommand << fishOptionNames(option)
                   << (option.takesValue ? fishValueArguments(option, archives) : "") << " -d "
                   << quoted(option.description) << "\n";
        }
        for (const ArgumentModel& positional : command.positionals) {
            // There is nothing to offer for such an argument, and file names are already off.
            if (positional.kind == ValueKind::Other) continue;
            // An argument has no option whose value -r could require, so -F alone is enough. No
            // position is checked: the offers of a command's arguments are on hand at each place
            // in it.
            const std::string value = positional.kind == ValueKind::File
                                          ? " -F"
                                          : fishValueArguments(positional, archives);
            script << inCommand << value << " -d " << quoted(positional.description) << "\n";
        }
    }
    return script.str();
}

}  // namespace vork
