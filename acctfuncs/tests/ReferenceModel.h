// A second, deliberately plain implementation of the account-code rules,
// written step by step from the rules themselves over std::string, to compare
// the library against. Speed does not matter here; each function follows the
// written steps one for one so that it can be checked by reading.
//
// Buffers are passed and returned whole: every byte of the argument's memory,
// not only its text, so that the bytes behind a new end can be compared too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumidra::reference {

inline constexpr int kLevelCount = 10;
inline constexpr std::int64_t kLargestLevel = 2147483647;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A text ends at its first NUL, or at the end of its buffer.
inline std::string_view TextOf(std::string_view buffer) {
  return buffer.substr(0, buffer.find('\0'));
}

struct Outcome {
  bool null;           // the function returned a null pointer
  std::string buffer;  // every byte of the first argument afterwards
};

// Filters the text in place: from the first digit on, digits and dots stay in
// their order, everything else goes; the kept characters and a NUL are
// written from the start. Returns the whole buffer.
inline std::string KeepDigitsAndDots(std::string buffer) {
  const std::string_view text = TextOf(buffer);
  std::string kept;
  bool seenDigit = false;
  for (char c : text) {
    if (IsDigit(c)) seenDigit = true;
    if (seenDigit && (IsDigit(c) || c == '.')) kept += c;
  }
  buffer.replace(0, kept.size(), kept);
  buffer[kept.size()] = '\0';
  return buffer;
}

// Ten levels; fits is false when a stored group's value is above the
// largest level (the values then say nothing).
struct Levels {
  std::array<std::int64_t, kLevelCount> values{};
  bool fits = true;
};

// The value of a run of digits, or -1 when it exceeds the largest level.
inline std::int64_t RunValue(const std::string& run) {
  const std::size_t firstNonZero = run.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return 0;
  const std::string significant = run.substr(firstNonZero);
  if (significant.size() > 10) return -1;
  const std::int64_t value = std::stoll(significant);
  return value > kLargestLevel ? -1 : value;
}

inline Levels ParseLevels(std::string_view text) {
  Levels levels;  // 1. all ten levels 0
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && !IsDigit(text[i])) ++i;  // 2. skip up to the first digit
  int stored = 0;  // 3. level 1 current, empty run
  std::string run;
  for (; i < n && stored < kLevelCount; ++i) {
    const char c = text[i];
    if (IsDigit(c)) run += c;                             // 3.1
    const bool last = i == n - 1;
    if ((c == '.' || last) && !run.empty()) {             // 3.2
      const std::int64_t value = RunValue(run);
      if (value < 0) levels.fits = false;
      levels.values[stored] = value;
      ++stored;
      run.clear();
    }
    // A dot with an empty run stores nothing (4.); the loop ends after the
    // tenth level (5.).
  }
  return levels;
}

// The number of decimal digits of a mask level, at least 1.
inline std::size_t LevelWidth(std::int64_t maskLevel) {
  return std::to_string(maskLevel).size();
}

inline std::string PadLevel(std::int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  while (digits.size() < width) digits = "0" + digits;
  return digits;
}

inline std::string FormatLevels(const Levels& code, const Levels& mask) {
  for (int k = 0; k < kLevelCount; ++k) {
    if (mask.values[k] < code.values[k]) return "";
  }
  std::string text;
  for (int k = 0; k < kLevelCount; ++k) {
    if (code.values[k] == 0) break;
    if (!text.empty()) text += '.';
    text += PadLevel(code.values[k], LevelWidth(mask.values[k]));
  }
  return text;
}

// codeBuffer is the whole 110-byte first argument; mask is taken to its NUL.
// A group that no level can hold, in code or mask, gives null.
inline Outcome PlnCtaFormat(std::string codeBuffer, std::string_view mask) {
  const Levels code = ParseLevels(TextOf(codeBuffer));
  const Levels maskLevels = ParseLevels(TextOf(mask));
  if (!code.fits || !maskLevels.fits) return {true, codeBuffer};
  const std::string text = FormatLevels(code, maskLevels);
  if (text.empty()) return {true, codeBuffer};
  codeBuffer.replace(0, text.size(), text);
  codeBuffer[text.size()] = '\0';
  return {false, codeBuffer};
}

// buffer is the whole first argument (at least strlen + 1 bytes).
inline Outcome PlnCtaMain(std::string buffer) {
  buffer = KeepDigitsAndDots(buffer);                      // 1.
  const std::size_t length = TextOf(buffer).size();
  if (length == 0) return {false, buffer};                 // 2.
  std::size_t at = length - 1;                             // 3.
  while (at > 0 && !IsDigit(buffer[at])) --at;
  while (at > 0 && buffer[at] != '.') --at;                // 4.
  buffer[at] = '\0';                                       // 5.
  return {at == 0, buffer};                                // 6.
}

inline Outcome PlnCtaRoot(std::string buffer) {
  buffer = KeepDigitsAndDots(buffer);                      // 1.
  const std::size_t length = TextOf(buffer).size();
  if (length > 0) {                                        // 2.
    for (std::size_t at = length - 1; at > 0 && !IsDigit(buffer[at]); --at) buffer[at] = '\0';
  }
  const std::size_t dot = TextOf(buffer).find('.');        // 3.
  if (dot == std::string_view::npos) return {true, buffer};
  buffer[dot] = '\0';                                      // 4.
  return {false, buffer};
}

}  // namespace lumidra::reference
