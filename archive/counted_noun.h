#pragma once
// A count and the noun it counts, singular for one alone: "1 picture",
// "0 pictures", "2 pictures".

#include <cstdint>
#include <string>
#include <string_view>

namespace vork {

inline std::string countedNoun(std::uint64_t count, std::string_view one, std::string_view other) {
    return std::to_string(count) + ' ' + std::string(count == 1 ? one : other);
}

}  // namespace vork
