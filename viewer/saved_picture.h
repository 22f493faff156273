#pragma once
// Writing a picture the user saves. Windows of the program may save under one
// name at the same moment (two saving runs that both reached the selector's
// limit save one picture again and again), and each holds the file locked
// only while it writes it, for a few milliseconds. So a save that finds the
// file held waits a moment for the other writer to finish, and then writes a
// whole picture of its own. A file still held after that moment is held by
// another program, and the save fails as it always has.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace vork {

// Long enough for a writer of the program on a slow disk, short enough that
// the window, which does not repaint meanwhile, seems to pause at worst.
inline constexpr std::chrono::milliseconds kOtherWriterWait(1000);

// Writes bytes as path, an existing file emptied first. Throws StreamError
// naming path, EBUSY when it is held for longer than kOtherWriterWait.
void writeSavedPicture(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace vork
