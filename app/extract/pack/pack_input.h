#pragma once
// The pictures pack is given: files whose names or NUMBER=FILE give a
// number (packing's rule), and folders standing for such files.

#include "packing/numbered_picture.h"

#include <optional>
#include <string>
#include <vector>

namespace vork {

// A picture file and the number it replaces; name is its path.
using PackInput = NumberedPicture;

// Nothing when the argument gives no number.
std::optional<PackInput> parsePackInput(const std::string& argument);

// For the option parser: empty when argument gives a number or names a
// folder, else why not.
std::string checkPackInput(const std::string& argument);

// The inputs in number order, a folder standing for the picture files in
// it whose names give a number. Throws std::runtime_error naming both files
// when two give the same number, and naming a folder without such a file;
// std::filesystem::filesystem_error when a folder cannot be read.
std::vector<PackInput> sortedPackInputs(const std::vector<std::string>& arguments);

}  // namespace vork
