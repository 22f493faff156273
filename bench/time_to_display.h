#pragma once
// Start-up as a user sees it: from spawning a program until it says, with a
// line on stdout, that its window is on display.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vork {

using Milliseconds = std::chrono::duration<double, std::milli>;

// Spawns program with arguments and its stdout on a pipe, times the first
// output and waits for the program to end. Nothing when it cannot be
// spawned, writes nothing or exits with a status other than 0.
std::optional<Milliseconds> timeToDisplay(const std::string& program,
                                          const std::vector<std::string>& arguments);

}  // namespace vork
