/*
 * Walks the arguments from left to right until one settles the outcome: --help or a usage error
 * fills exitStatus and ends the walk. Otherwise exitStatus stays empty and the caller goes on with
 * the collected arguments. Order counts: a surplus argument before --help is a usage error.
 */
#include "bench/generator_command_line.h"

#include <ostream>

namespace vork {

GeneratorArguments parseGeneratorArguments(const GeneratorUsage& usage, int argc,
                                           const char* const* argv, std::ostream& out,
                                           std::ostream& err) {
    GeneratorArguments parsed;
    auto usageError = [&](const std::string& problem) {
        err << usage.program << ": " << problem << "\nTry '" << usage.program << " --help'.\n";
        parsed.exitStatus = 2;
        return parsed;
    };
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && argument == "--help") {
            out << "Usage: " << usage.program << " " << usage.arguments << "\n"
                << usage.description << "\n";
            parsed.exitStatus = 0;
            return parsed;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            // A lone "-" is not an option but a plain argument, as is everything after "--".
            return usageError("unrecognized option '" + argument + "'");
        } else if (parsed.arguments.size() == usage.most) {
            return usageError("extra argument '" + argument + "'");
        } else {
            parsed.arguments.push_back(argument);
        }
    }
    if (parsed.arguments.size() < usage.fewest) {
        // Names the first word of the usage, DIRECTORY for "DIRECTORY [MEGABYTES]"; without a
        // space the whole string is taken.
        return usageError("missing " + usage.arguments.substr(0, usage.arguments.find(' ')));
    }
    return parsed;
}

}  // namespace vork
