#pragma once
// The manual page of vork74-extract in troff (man(7)), from its command line.

#include "tools/command_line_docs/command_model.h"

#include <string>

namespace vork {

// NAME, SYNOPSIS, DESCRIPTION, OPTIONS, a COMMANDS section with each
// command's arguments, options, exit statuses and examples, and the
// version's copyright and licence lines.
// The month and year a page's footer shows, "December 2026", as help2man
// dates the viewer's page: of sourceDateEpoch, seconds since 1970 in UTC
// (SOURCE_DATE_EPOCH, for a build that can be repeated byte for byte), or
// of now in local time where that gives no number.
std::string manPageDate(const char* sourceDateEpoch);

std::string manPage(const ProgramModel& program, const std::string& versionText,
                    const std::string& date);

}  // namespace vork
