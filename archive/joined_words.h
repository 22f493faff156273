#pragma once
// A list of words as a sentence gives it: "a", "a or b", "a, b or c".

#include <string>
#include <vector>

namespace vork {

inline std::string joinedWords(const std::vector<std::string>& words) {
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) joined += i + 1 == words.size() ? " or " : ", ";
        joined += words[i];
    }
    return joined;
}

}  // namespace vork
