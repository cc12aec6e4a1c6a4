#include "AccountCode.h"

namespace lumidra {
namespace {

// Byte tests of our own: the library must not depend on the host's locale.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsDot(char c) { return c == '.'; }

std::size_t DigitCount(std::int32_t value) {
  std::size_t count = 1;
  for (; value >= 10; value /= 10) ++count;
  return count;
}

template <std::size_t Capacity>
void Append(FixedText<Capacity>& text, std::string_view part) {
  for (char c : part) {
    if (text.length == Capacity) break;
    text.chars[text.length++] = c;
  }
  text.chars[text.length] = '\0';
}

}  // namespace

char* KeepDigitsAndDots(char* text) {
  const char* read = text;
  while (*read != '\0' && !IsDigit(*read)) ++read;
  char* write = text;
  for (; *read != '\0'; ++read) {
    if (IsDigit(*read) || IsDot(*read)) *write++ = *read;
  }
  *write = '\0';
  return text;
}

bool ParseLevels(const char* text, LevelVector& levels) {
  levels.fill(0);
  const char* at = text;
  while (*at != '\0' && !IsDigit(*at)) ++at;

  std::size_t stored = 0;
  // The run's value saturates just above the largest level: leading zeros
  // never count, and once too large a group stays too large.
  std::int64_t run = 0;
  bool runEmpty = true;
  for (; *at != '\0' && stored < kLevelCount; ++at) {
    if (IsDigit(*at)) {
      run = run * 10 + (*at - '0');
      if (run > kLargestLevel) run = std::int64_t{kLargestLevel} + 1;
      runEmpty = false;
    }
    const bool endsGroup = IsDot(*at) || at[1] == '\0';
    if (endsGroup && !runEmpty) {
      if (run > kLargestLevel) return false;
      levels[stored++] = static_cast<std::int32_t>(run);
      run = 0;
      runEmpty = true;
    }
  }
  return true;
}

LevelText PadLevel(std::int32_t value, std::size_t width) {
  if (value < 0) value = 0;
  if (width > kLongestLevelText) width = kLongestLevelText;

  char digits[kLongestLevelText];
  std::size_t count = 0;
  do {
    digits[kLongestLevelText - ++count] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);

  LevelText text;
  for (std::size_t zeros = count; zeros < width; ++zeros) Append(text, "0");
  Append(text, {digits + kLongestLevelText - count, count});
  return text;
}

FormattedCode FormatLevels(const LevelVector& code, const LevelVector& mask) {
  FormattedCode text;
  for (std::size_t k = 0; k < kLevelCount; ++k) {
    if (mask[k] < code[k]) return text;
  }
  for (std::size_t k = 0; k < kLevelCount && code[k] != 0; ++k) {
    if (!text.empty()) Append(text, ".");
    Append(text, PadLevel(code[k], DigitCount(mask[k])).view());
  }
  return text;
}

}  // namespace lumidra
