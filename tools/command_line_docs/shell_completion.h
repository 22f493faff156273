#pragma once
// Completion scripts for bash, zsh and fish, from vork74-extract's command
// line: the commands, each command's options, the words --format takes, and
// files where a value names one (.chr files and folders for archives).

#include "tools/command_line_docs/command_model.h"

#include <string>

namespace vork {

// For bash-completion's completions folder; uses its _init_completion and
// _filedir.
std::string bashCompletion(const ProgramModel& program);

// A #compdef function for zsh's completion path.
std::string zshCompletion(const ProgramModel& program);

// For fish's vendor_completions.d.
std::string fishCompletion(const ProgramModel& program);

}  // namespace vork
