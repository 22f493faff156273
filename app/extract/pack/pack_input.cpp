#include "pack/pack_input.h"

#include "decimal_text.h"
#include "file_name.h"
#include "save_name.h"
#include "cli/option_values.h"
#include "picture_formats.h"
#include "shown_text.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace vork {
namespace {

// "chara_0012.bmp" -> 12.
std::optional<std::uint32_t> numberInName(const std::string& path) {
    const auto parts = parsePictureFileName(path);
    if (!parts) return std::nullopt;
    return parts->number;
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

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
        if (const auto number = numberInName(path)) pictures.push_back({*number, path});
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const PackInput& a, const PackInput& b) { return a.path < b.path; });
    return pictures;
}

}  // namespace

std::optional<PackInput> parsePackInput(const std::string& argument) {
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos && equals > 0 &&
        allDigits(std::string_view(argument).substr(0, equals))) {
        const auto number = parsePictureNumber(std::string_view(argument).substr(0, equals));
        if (!number || equals + 1 == argument.size()) return std::nullopt;
        return PackInput{*number, argument.substr(equals + 1)};
    }
    const auto number = numberInName(argument);
    if (!number) return std::nullopt;
    return PackInput{*number, argument};
}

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
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const PackInput& a, const PackInput& b) { return a.number < b.number; });
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        if (inputs[i].number == inputs[i - 1].number) {
            throw std::runtime_error(quotedFileName(inputs[i - 1].path) + " and " +
                                     quotedFileName(inputs[i].path) + " both give picture " +
                                     std::to_string(inputs[i].number));
        }
    }
    return inputs;
}

}  // namespace vork
