#pragma once
// Text from outside the program (file names above all) as messages show it:
// nothing in it may act on the terminal, and each byte can still be told.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vork {

// The length of the well-formed UTF-8 sequence that starts text at pos (1 to
// 4), or 0 where the byte there starts none: a stray continuation byte, a cut
// or overlong sequence, a surrogate or a code point past U+10FFFF.
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos);

// The control character that the well-formed UTF-8 sequence of length bytes
// at pos encodes: C0 (U+0000 to U+001F), DEL or C1 (U+0080 to U+009F);
// nothing for any other character.
std::optional<char32_t> controlCharacterAt(std::string_view text, std::size_t pos,
                                           std::size_t length);

// text with C0 and C1 control characters, DEL and every byte that is not
// part of well-formed UTF-8 written as \xNN (tab, newline and carriage return
// as \t, \n and \r), and the backslash doubled, so an escape is never
// mistaken for the text's own. Printable UTF-8 stays as it is.
std::string escapeForTerminal(std::string_view text);

// A file name as every message shows it: escaped as above, in double quotes.
std::string quotedFileName(std::string_view path);

}  // namespace vork
