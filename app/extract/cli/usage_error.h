#pragma once
// A usage error in the program's own words, thrown where the rule that was
// broken is known and caught once where the command line is parsed, which
// adds the program's name and the pointer to --help.

#include <stdexcept>
#include <string>
#include <string_view>

namespace vork {

// what() is the line after "vork74-extract: ", every part that came from the
// command line already escaped for the terminal.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "--jobs must be 1 to 1024, not '0'": option (or argument) given value
// where it takes expected.
UsageError refusedValue(std::string_view option, std::string_view expected, std::string_view value);

}  // namespace vork
