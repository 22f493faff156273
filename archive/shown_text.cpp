/*
 * Makes text printable by copying well-formed UTF-8 through and writing control characters and
 * malformed bytes as backslash escapes. The main loop first asks for the length of the sequence at
 * its position, where 0 means that no valid one starts there, and the control check builds on that
 * length.
 */
#include "archive/shown_text.h"

#include <algorithm>
#include <cstdio>

namespace vork {
namespace {

unsigned byteAt(std::string_view text, std::size_t pos) {
    // Goes through unsigned char because plain char may be signed, and 0xC2 would then become a
    // huge unsigned value.
    return static_cast<unsigned char>(text[pos]);
}

bool isContinuation(std::string_view text, std::size_t pos) {
    return pos < text.size() && (byteAt(text, pos) & 0xC0) == 0x80;
}

void appendEscape(std::string& shown, unsigned byte) {
    switch (byte) {
        case '\t':
            shown += "\\t";
            return;
        case '\n':
            shown += "\\n";
            return;
        case '\r':
            shown += "\\r";
            return;
        default:
            // Room for the backslash, x, two digits and the terminator.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
    }
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t pos) {
    const unsigned first = byteAt(text, pos);
    if (first < 0x80) return 1;
    // The lead byte gives the length and the range the second byte must fall
    // in, which rules out overlong forms, surrogates and code points past
    // U+10FFFF.
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    // C0 and C1 are left out because they could only encode values below 0x80, which take one
    // byte.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;
        // ED A0 would begin U+D800, the first surrogate.
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (pos + 1 >= text.size()) return 0;
    const unsigned second = byteAt(text, pos + 1);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(text, pos + i)) return 0;
    }
    return length;
}

// length must be what utf8SequenceLength gave for the same pos; a length of 2 is what makes
// reading pos + 1 valid.
std::optional<char32_t> controlCharacterAt(std::string_view text, std::size_t pos,
                                           std::size_t length) {
    const unsigned first = byteAt(text, pos);
    if (length == 1 && (first < 0x20 || first == 0x7F)) return first;
    // U+0080 to U+009F are C2 80 to C2 9F.
    if (length == 2 && first == 0xC2 && byteAt(text, pos + 1) < 0xA0) return byteAt(text, pos + 1);
    return std::nullopt;
}

std::string escapeForTerminal(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8SequenceLength(text, pos);
        if (length == 0 || controlCharacterAt(text, pos, length)) {
            // Malformed input is escaped one byte at a time, so E2 82 41 gives \xE2\x82A; the
            // valid control C2 85 has both its bytes escaped in one go.
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
                appendEscape(shown, byteAt(text, pos + i));
            }
            pos += std::max<std::size_t>(length, 1);
            continue;
        }
        // Doubled so that a backslash in the text can't be taken for the start of an escape.
        if (text[pos] == '\\') shown += '\\';
        shown.append(text.substr(pos, length));
        pos += length;
    }
    return shown;
}

std::string quotedFileName(std::string_view path) { return '"' + escapeForTerminal(path) + '"'; }

}  // namespace vork
