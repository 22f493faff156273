#pragma once
// --help as a person would lay it out, within 80 columns: the usage first,
// then what the command does, its arguments, options or commands in two
// columns (options as "-o, --output DIR", long-only ones lined up under the
// long names), each option's range, "required" and the options it may not
// go with after its description, and last the command's exit statuses and
// examples.

#include <memory>

namespace CLI {
class FormatterBase;
}

namespace vork {

// For CLI::App::formatter; a command added after it is set lays out its
// help the same way.
std::shared_ptr<CLI::FormatterBase> makeHelpFormatter();

}  // namespace vork
