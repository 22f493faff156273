#pragma once
// The line a usage error the option parser finds gives, in the program's own
// words, GNU style: the option or argument by the name --help gives it and
// what is wrong with it ("unrecognized option '--bogus'", "--hidden cannot
// be used with --numbers"), read off where the parse stopped and the
// options' own definitions rather than the parser's message.

#include <string>
#include <vector>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace vork {

// The command the arguments chose, if they named one before going wrong.
const CLI::App* chosenCommand(const CLI::App& app);

// What error, thrown while app parsed arguments (the command line without the
// program's name), is about; parts taken from the command line escaped for
// the terminal.
std::string usageProblem(const CLI::App& app, const CLI::ParseError& error,
                         const std::vector<std::string>& arguments);

}  // namespace vork
