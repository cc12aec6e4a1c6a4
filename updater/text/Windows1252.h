// The Windows-1252 code page ("ANSI" on Portuguese Windows), to and from
// Unicode. Its five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for
// the C1 control characters of the same value, as Windows converts them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win1252 {

// The byte that stands for the character, when the code page has it.
std::optional<unsigned char> ByteOf(char32_t codePoint);

// The character that the byte stands for.
char32_t CodePointOf(unsigned char byte);

// Windows-1252 text to UTF-8.
std::string ToUtf8(std::string_view text);

// UTF-8 text to Windows-1252; each character the code page lacks, and each
// byte that is not valid UTF-8, becomes `replacement`.
std::string FromUtf8(std::string_view utf8Text, char replacement = '?');

}  // namespace win1252
