#pragma once
// Text for the exporter's JSON reports.

#include <string>

namespace vork {

// A JSON string, valid whatever bytes text holds: quotes, backslashes and
// control characters escaped (C1 and DEL too, which JSON allows raw but a
// terminal would act on), well-formed UTF-8 as it is, and each byte that is
// not part of well-formed UTF-8 as U+FFFD, as a decoder replaces it.
std::string jsonString(const std::string& text);

}  // namespace vork
