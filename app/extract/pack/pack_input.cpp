/*
 * Turns pack's PICTURE arguments into one list of numbered files. Both public steps ask first
 * whether an argument is a folder and only then look for a number in it. checkPackInput judges
 * single arguments during parsing; sortedPackInputs runs later on the whole list, opens up the
 * folders and finds what only shows across arguments, such as a number given twice. The second
 * step relies on the first having accepted each argument.
 */
#include "app/extract/pack/pack_input.h"

#include "archive/file_name.h"
#include "archive/save_name.h"
#include "archive/shown_text.h"
#include "codecs/picture_formats.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace vork {
namespace {

// With an error code the call does not throw: a path that does not exist, such as the whole text
// "12=a.bmp", is simply no folder and goes on to the number rule.
bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// A symbolic link to a regular file counts, and an entry whose type cannot be read is passed over.
bool isPictureFile(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    const std::string extension = lowerCaseExtension(entry.path().string());
    return entry.is_regular_file(error) && pictureFormatWithExtension(extension).has_value();
}

// "NAME_0012.bmp or NAME_0012.png", a name in each format.
std::string exportedNameExamples() {
    return joinedPictureFormats(
        [](const PictureFormatRow& row) { return pictureFileName("NAME.chr", 12, row.extension); });
}

// The picture files in folder (not its sub-folders) whose names give a
// number as the export's do, in name order.
std::vector<PackInput> picturesInFolder(const std::string& folder) {
    std::vector<PackInput> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!isPictureFile(entry)) continue;
        const std::string path = entry.path().string();
        // A picture whose name gives no number is skipped without a message.
        if (const auto parts = parsePictureFileName(path))
            pictures.push_back({parts->number, path});
    }
    // A directory is listed in no particular order, so sorting makes the list repeatable. This is
    // text order; number order comes later, in sortedPackInputs.
    std::sort(pictures.begin(), pictures.end(),
              [](const PackInput& a, const PackInput& b) { return a.name < b.name; });
    return pictures;
}

}  // namespace

std::optional<PackInput> parsePackInput(const std::string& argument) {
    return numberedPictureOf(argument);
}

// A folder is accepted without looking inside; sortedPackInputs finds out whether it holds a
// usable picture.
std::string checkPackInput(const std::string& argument) {
    if (isFolder(argument) || parsePackInput(argument)) return {};
    return quotedFileName(argument) +
           " gives no picture number: name it NAME_0012.bmp (as the export does) or give "
           "NUMBER=FILE, the number up to " +
           std::to_string(kHighestPictureNumber);
}

std::vector<PackInput> sortedPackInputs(const std::vector<std::string>& arguments) {
    std::vector<PackInput> inputs;
    for (const std::string& argument : arguments) {
        if (!isFolder(argument)) {
            // Dereferenced without a test, since checkPackInput has refused arguments that give no
            // number.
            inputs.push_back(*parsePackInput(argument));
            continue;
        }
        const std::vector<PackInput> pictures = picturesInFolder(argument);
        if (pictures.empty()) {
            throw std::runtime_error(quotedFileName(argument) +
                                     " holds no picture named as the export names them (" +
                                     exportedNameExamples() + ")");
        }
        inputs.insert(inputs.end(), pictures.begin(), pictures.end());
    }
    // The result is the index of the second of two neighbours with equal numbers. Given just
    // 3=a.bmp and x_0003.bmp it is 1, and the message names entries 0 and 1 as both giving picture
    // 3.
    if (const auto twice = sortByNumber(inputs)) {
        const std::size_t i = *twice;
        throw std::runtime_error(quotedFileName(inputs[i - 1].name) + " and " +
                                 quotedFileName(inputs[i].name) + " both give picture " +
                                 std::to_string(inputs[i].number));
    }
    return inputs;
}

}  // namespace vork
