// UTF-8 decoding and encoding for names and log texts.
//
// Names on disk may hold any bytes, so decoding never fails: a byte that does
// not start a well-formed sequence (overlong forms, surrogates and values past
// U+10FFFF included) is reported as one invalid byte and decoding goes on with
// the next byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Decoded {
  char32_t codePoint;  // the character; the byte itself when !valid
  std::size_t length;  // bytes consumed, at least 1
  bool valid;
};

// Decodes the character that starts at `pos` (pos < text.size()).
Decoded DecodeAt(std::string_view text, std::size_t pos);

// Appends the UTF-8 form of a Unicode scalar value.
void Append(std::string& out, char32_t codePoint);

// True for the characters that would break a text line apart or control a
// terminal: C0 controls, DEL, the C1 controls, the line and paragraph
// separators and the two frame marks of Qt's text documents.
bool IsControl(char32_t codePoint);

// The text for people: valid characters pass, each invalid byte and each
// control character becomes U+FFFD.
std::string DisplayForm(std::string_view bytes);

}  // namespace utf8
