#include "AccountCode.h"
#include "LevelScan.h"

namespace lumidra {
namespace {

// Byte classes of our own: the library must not depend on the host's locale.
enum ByteClass : unsigned char { kOther, kDigit, kDot };

constexpr std::array<ByteClass, 256> MakeByteClasses() {
  std::array<ByteClass, 256> classes{};
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit;
  classes['.'] = kDot;
  return classes;
}
constexpr std::array<ByteClass, 256> kByteClasses = MakeByteClasses();

inline ByteClass ClassOf(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

std::size_t DigitCount(std::int32_t value) {
  std::size_t count = 1;
  for (; value >= 10; value /= 10) ++count;
  return count;
}

// Writes value left-padded with "0" to width (at most kLongestLevelText) at
// out and returns the end; writes no NUL.
char* WritePadded(std::int32_t value, std::size_t width, char* out) {
  if (value < 0) value = 0;
  if (width > kLongestLevelText) width = kLongestLevelText;
  const std::size_t digits = DigitCount(value);
  char* end = out + (digits > width ? digits : width);
  char* at = end;
  do {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (at != out) *--at = '0';
  return end;
}

}  // namespace

char* FilterDigitsAndDots(char* text) {
  const char* read = text;
  while (*read != '\0' && ClassOf(*read) != kDigit) ++read;
  char* write = text;
  // An already clean text is only read, not rewritten.
  if (read == text) {
    while (ClassOf(*read) != kOther) ++read;
    write = text + (read - text);
  }
  for (; *read != '\0'; ++read) {
    if (ClassOf(*read) != kOther) *write++ = *read;
  }
  *write = '\0';
  return write;
}

char* KeepDigitsAndDots(char* text) {
  FilterDigitsAndDots(text);
  return text;
}

bool ParseLevels(const char* text, LevelVector& levels) {
  scan::Levels read;
  const bool fits = scan::ReadLevels(text, read);
  for (std::size_t k = 0; k < kLevelCount; ++k) levels[k] = static_cast<std::int32_t>(read.value[k]);
  return fits;
}

LevelText PadLevel(std::int32_t value, std::size_t width) {
  LevelText text;
  text.length = static_cast<std::size_t>(WritePadded(value, width, text.chars) - text.chars);
  text.chars[text.length] = '\0';
  return text;
}

char* WriteFormattedLevels(const LevelVector& code, const LevelVector& mask, char* out) {
  for (std::size_t k = 0; k < kLevelCount; ++k) {
    if (mask[k] < code[k]) return nullptr;
  }
  if (code[0] == 0) return nullptr;
  // Each level takes at most kLongestLevelText characters: the whole text
  // stays within kLongestFormattedCode.
  char* at = out;
  for (std::size_t k = 0; k < kLevelCount && code[k] != 0; ++k) {
    if (k != 0) *at++ = '.';
    at = WritePadded(code[k], DigitCount(mask[k]), at);
  }
  *at = '\0';
  return at;
}

FormattedCode FormatLevels(const LevelVector& code, const LevelVector& mask) {
  FormattedCode text;
  const char* end = WriteFormattedLevels(code, mask, text.chars);
  text.length = end == nullptr ? 0 : static_cast<std::size_t>(end - text.chars);
  text.chars[text.length] = '\0';
  return text;
}

}  // namespace lumidra
