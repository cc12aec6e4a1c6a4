// Character tests of path texts, written once over the character type of
// native paths: char on Linux, wchar_t on Windows.
#pragma once

#include <string_view>

#include "Platform.h"

namespace platform::path_text {

using Char = Path::value_type;

// A separator of native paths: "/" on Linux; "\" and "/" on Windows.
constexpr bool IsSeparator(Char c) { return c == Path::preferred_separator || c == Char('/'); }

constexpr bool IsAsciiLetter(Char c) {
  return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z'));
}

constexpr Char LowerAscii(Char c) {
  return (c >= Char('A') && c <= Char('Z')) ? Char(c - 'A' + 'a') : c;
}

// Whether the text starts with a drive letter and its colon ("C:").
constexpr bool StartsWithDriveLetter(std::basic_string_view<Char> text) {
  return text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == Char(':');
}

}  // namespace platform::path_text
