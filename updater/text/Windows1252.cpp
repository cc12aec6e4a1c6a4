#include "Windows1252.h"

#include <array>

#include "Utf8.h"

namespace win1252 {
namespace {

// Bytes 0x80..0x9F; the others stand for the code point of their own value.
constexpr std::array<char32_t, 32> kHighControlsBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t CodePointOf(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControlsBlock[byte - 0x80];
  return byte;
}

std::optional<unsigned char> ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (std::size_t i = 0; i < kHighControlsBlock.size(); ++i) {
    if (kHighControlsBlock[i] == cp) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) utf8::Append(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

std::string FromUtf8(std::string_view utf8Text, char replacement) {
  std::string out;
  out.reserve(utf8Text.size());
  for (std::size_t pos = 0; pos < utf8Text.size();) {
    const utf8::Decoded d = utf8::DecodeAt(utf8Text, pos);
    const auto byte = d.valid ? ByteOf(d.codePoint) : std::nullopt;
    out += byte ? static_cast<char>(*byte) : replacement;
    pos += d.length;
  }
  return out;
}

}  // namespace win1252
