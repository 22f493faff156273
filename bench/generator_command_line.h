#pragma once
// The command line of a benchmark's archive generator: the files it writes,
// named by its arguments, and nothing else. --help prints the usage; an
// option it does not know, or too few or too many arguments, is a usage
// error, so a slip never becomes the name of a file tens of megabytes long.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace vork {

struct GeneratorUsage {
    std::string program;      // "make_bench_archive"
    std::string arguments;    // "OUTPUT.chr", "DIRECTORY [MEGABYTES]"
    std::size_t fewest = 1;   // arguments it needs
    std::size_t most = 1;     // arguments it takes
    std::string description;  // what it writes, one or more lines
};

// The arguments after the program's name, or the exit status to end with:
// 0 after --help (the usage on out), 2 after a usage error (one line naming
// it and one pointing to --help, on err). "--" ends the options.
struct GeneratorArguments {
    std::vector<std::string> arguments;
    std::optional<int> exitStatus;
};

GeneratorArguments parseGeneratorArguments(const GeneratorUsage& usage, int argc,
                                           const char* const* argv, std::ostream& out,
                                           std::ostream& err);

}  // namespace vork
