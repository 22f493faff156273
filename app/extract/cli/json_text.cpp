/*
 * Builds a quoted JSON string in one pass over the text, a UTF-8 sequence at a time.
 */
#include "app/extract/cli/json_text.h"

#include "archive/shown_text.h"

#include <cstdio>

namespace vork {
namespace {

constexpr const char* kReplacementCharacter = "\\ufffd";

}  // namespace

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        const std::size_t length = utf8SequenceLength(text, pos);
        if (length == 0) {
            quoted += kReplacementCharacter;
            // Moves on by a single byte, so a valid sequence right after a bad byte is still
            // found.
            ++pos;
            continue;
        }
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (const auto control = controlCharacterAt(text, pos, length)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(*control));
            quoted += escape;
        } else {
            quoted.append(text, pos, length);
        }
        pos += length;
    }
    return quoted + '"';
}

}  // namespace vork
