#pragma once
// The manual page of vork74-extract in troff (man(7)), from its command line.

#include "command_model.h"

#include <string>

namespace vork {

// NAME, SYNOPSIS, DESCRIPTION, OPTIONS, a COMMANDS section with each
// command's arguments, options, exit statuses and examples, and the
// version's copyright and licence lines.
std::string manPage(const ProgramModel& program, const std::string& versionText);

}  // namespace vork
