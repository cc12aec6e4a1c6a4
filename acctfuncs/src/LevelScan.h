// Single-pass readers and writers behind the account-code functions, inline
// so that each exported function runs as one loop over its text. They read
// every text only up to its NUL and write only where their callers say.
#pragma once

#include "AccountCode.h"

#include <cstdint>
#include <cstring>

namespace lumidra::scan {

inline bool IsDigit(unsigned char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The levels of a text as ReadLevels finds them; levels past count hold 0.
struct Levels {
  std::uint32_t value[kLevelCount] = {};
  unsigned count = 0;
};

// Reads up to ten dot-separated digit groups of text into levels, skipping
// what precedes the first digit, empty groups and bytes that are neither
// digits nor dots. Returns false as soon as a group exceeds kLargestLevel:
// every group begun before the tenth is stored, so no later byte can save it.
inline bool ReadLevels(const char* text, Levels& levels) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  std::uint64_t value = 0;
  bool inGroup = false;
  for (unsigned char c; (c = *at) != '\0'; ++at) {
    const unsigned digit = static_cast<unsigned char>(c - '0');
    if (digit < 10) {
      value = value * 10 + digit;
      if (value > static_cast<std::uint64_t>(kLargestLevel)) return false;
      inGroup = true;
    } else if (c == '.' && inGroup) {
      levels.value[levels.count++] = static_cast<std::uint32_t>(value);
      if (levels.count == kLevelCount) return true;
      value = 0;
      inGroup = false;
    }
  }
  if (inGroup) levels.value[levels.count++] = static_cast<std::uint32_t>(value);
  return true;
}

// Decimal digits of value, at least 1.
inline unsigned DigitCount(std::uint32_t value) {
  return 1u + (value >= 10u) + (value >= 100u) + (value >= 1000u) + (value >= 10000u) +
         (value >= 100000u) + (value >= 1000000u) + (value >= 10000000u) + (value >= 100000000u) +
         (value >= 1000000000u);
}

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes exactly width characters at out: value's last width decimal digits,
// zeros on the left where value has fewer. Returns out + width; writes no NUL.
inline char* WriteDigits(std::uint32_t value, unsigned width, char* out) {
  char* const end = out + width;
  char* at = end;
  for (; width >= 2; width -= 2) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (width != 0) *--at = static_cast<char>('0' + value % 10);
  return end;
}

// Whether no code level exceeds the mask level at its position, over all ten
// positions, and the first code level is not 0.
inline bool FitsMask(const Levels& code, const Levels& mask) {
  bool exceeds = code.value[0] == 0;
  for (std::size_t k = 0; k < kLevelCount; ++k) exceeds |= code.value[k] > mask.value[k];
  return !exceeds;
}

// The code's levels up to its first level of 0, each written to the width of
// the mask level at its position, dot-separated, and a NUL, at out. The code
// must fit the mask. Returns the position of the NUL.
inline char* WriteFitting(const Levels& code, const Levels& mask, char* out) {
  char* at = WriteDigits(code.value[0], DigitCount(mask.value[0]), out);
  for (std::size_t k = 1; k < code.count && code.value[k] != 0; ++k) {
    *at++ = '.';
    at = WriteDigits(code.value[k], DigitCount(mask.value[k]), at);
  }
  *at = '\0';
  return at;
}

}  // namespace lumidra::scan
