// A second, deliberately plain implementation of the account-code rules,
// written from the rules themselves over std::string, to compare the library
// against. Speed does not matter here. The format side follows the written
// steps one for one; the cuts work on the groups between the dots, a shape
// unlike the library's backward scans, so that a misreading of the rules
// cannot be shared by both.
//
// Buffers are passed and returned whole: every byte of the argument's memory,
// not only its text, so that the bytes behind a new end can be compared too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  int stored = 0;                          // 3. level 1 current, empty run
  std::string run;
  for (; i < n && stored < kLevelCount; ++i) {
    const char c = text[i];
    if (IsDigit(c)) run += c;  // 3.1
    const bool last = i == n - 1;
    if ((c == '.' || last) && !run.empty()) {  // 3.2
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
inline std::size_t LevelWidth(std::int64_t maskLevel) { return std::to_string(maskLevel).size(); }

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

// The cuts, in a shape of their own: the filtered text is split at its dots
// into groups (empty where dots stand together or at an end), the result is
// decided on the groups, and the kept groups are joined again with dots.

inline std::vector<std::string> SplitAtDots(std::string_view text) {
  std::vector<std::string> groups(1);
  for (char c : text) {
    if (c == '.') {
      groups.emplace_back();
    } else {
      groups.back() += c;
    }
  }
  return groups;
}

inline std::string JoinWithDots(const std::vector<std::string>& groups, std::size_t count) {
  std::string text;
  for (std::size_t g = 0; g < count; ++g) text += (g == 0 ? "" : ".") + groups[g];
  return text;
}

// The last group that holds digits; after filtering only empty groups follow it.
inline std::size_t LastDigitGroup(const std::vector<std::string>& groups) {
  std::size_t last = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (!groups[g].empty()) last = g;
  }
  return last;
}

// buffer is the whole first argument (at least strlen + 1 bytes).
// The parent is every group before the last group of digits, joined again.
// A code of a single group of digits has none: the cut then falls on the
// code's first character.
inline Outcome PlnCtaMain(std::string buffer) {
  buffer = KeepDigitsAndDots(buffer);
  const std::string_view text = TextOf(buffer);
  if (text.empty()) return {false, buffer};
  const std::vector<std::string> groups = SplitAtDots(text);
  const std::size_t last = LastDigitGroup(groups);
  if (last == 0) {
    buffer[0] = '\0';
    return {true, buffer};
  }
  const std::string parent = JoinWithDots(groups, last);
  buffer[parent.size()] = '\0';  // the dot before the last group of digits
  return {false, buffer};
}

// The root is the first group, when a later group holds digits. Either way
// the dots after the last group of digits are cleared.
inline Outcome PlnCtaRoot(std::string buffer) {
  buffer = KeepDigitsAndDots(buffer);
  const std::string_view text = TextOf(buffer);
  if (text.empty()) return {true, buffer};
  const std::vector<std::string> groups = SplitAtDots(text);
  const std::size_t last = LastDigitGroup(groups);
  const std::size_t kept = JoinWithDots(groups, last + 1).size();
  for (std::size_t at = kept; at < text.size(); ++at) buffer[at] = '\0';
  if (last == 0) return {true, buffer};
  buffer[groups[0].size()] = '\0';
  return {false, buffer};
}

}  // namespace lumidra::reference
