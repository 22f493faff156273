#pragma once
// What --help and the man page say of an option or an argument beside its
// description, read off the option parser's own definition: its names, the
// name of its value, the words or the range of numbers it takes, whether it
// is required and which options it excludes.

#include <string>
#include <vector>

namespace CLI {
class Option;
}

namespace vork {

// The value's name as given to the parser: "DIR", "N", "FILE.chr".
std::string valueNameOf(const CLI::Option& option);

// The words a membership check allows, in its order; none without one.
std::vector<std::string> choicesOf(const CLI::Option& option);

// The range a number must lie in, as limitToRange (option_values.h)
// describes it, "1 to 1024"; empty when there is none.
std::string rangeOf(const CLI::Option& option);

// The options that this one may not be given with, each by its long name
// where it has one, "--numbers".
std::vector<std::string> excludedOptionsOf(const CLI::Option& option);

}  // namespace vork
