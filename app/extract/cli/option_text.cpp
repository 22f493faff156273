/*
 * Recovers an option's value name, choices and range from the single type text the option parser
 * keeps, and lists the options it excludes. The text is cut at its colons, and a description in
 * braces counts as a choice list while any other counts as a range.
 */
#include "app/extract/cli/option_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace vork {
namespace {

// The parser gives the value's name followed by each check's description,
// each after a colon: "N:1 to 1024", "FORMAT:{bmp,png}".
std::vector<std::string> checkDescriptionsOf(const CLI::Option& option) {
    const std::string full = option.get_type_name();
    std::vector<std::string> descriptions;
    for (std::size_t colon = full.find(':'); colon != std::string::npos;) {
        const std::size_t next = full.find(':', colon + 1);
        // After the last colon next is npos, and the huge count makes substr run to the end. "N:1
        // to 1024" gives "1 to 1024".
        descriptions.push_back(full.substr(colon + 1, next - colon - 1));
        colon = next;
    }
    return descriptions;
}

bool isChoiceList(const std::string& description) {
    return description.starts_with('{') && description.ends_with('}');
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    // Starting with one word means empty text gives one empty word, not none.
    std::vector<std::string> words(1);
    for (const char c : text) {
        if (c == ',') {
            words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    return words;
}

}  // namespace

std::string valueNameOf(const CLI::Option& option) {
    const std::string full = option.get_type_name();
    // Without a colon find gives npos, and the whole text is the name.
    return full.substr(0, full.find(':'));
}

std::vector<std::string> choicesOf(const CLI::Option& option) {
    for (const std::string& description : checkDescriptionsOf(option)) {
        if (isChoiceList(description)) {
            // Drops the braces first: "{bmp,png}" gives "bmp" and "png".
            return splitAtCommas(description.substr(1, description.size() - 2));
        }
    }
    return {};
}

std::string rangeOf(const CLI::Option& option) {
    for (const std::string& description : checkDescriptionsOf(option)) {
        // Only the first description that is no choice list is used.
        if (!isChoiceList(description)) return description;
    }
    return {};
}

std::vector<std::string> excludedOptionsOf(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const CLI::Option* other : option.get_excludes()) {
        names.push_back(other->get_lnames().empty() ? "-" + other->get_snames().front()
                                                    : "--" + other->get_lnames().front());
    }
    // The library keeps the excluded options in a set of pointers, whose order can differ between
    // runs; sorting by name fixes it.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vork
