// Internal pieces of the account-code functions: the digit-and-dot filter,
// the level vector with its parser, and the formatter of levels by a mask.
// Nothing here allocates, keeps state or looks at the locale.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumidra {

inline constexpr std::size_t kLevelCount = 10;
inline constexpr std::int32_t kLargestLevel = 2147483647;
// Ten levels of at most ten digits and nine dots.
inline constexpr std::size_t kLongestFormattedCode = 109;
inline constexpr std::size_t kLongestLevelText = 10;

// Levels of a code or mask, level 1 first; levels the text does not supply hold 0.
using LevelVector = std::array<std::int32_t, kLevelCount>;

// A short text built on the stack: at most Capacity characters and a NUL.
template <std::size_t Capacity>
struct FixedText {
  char chars[Capacity + 1] = {};
  std::size_t length = 0;

  std::string_view view() const { return {chars, length}; }
  bool empty() const { return length == 0; }
};

using LevelText = FixedText<kLongestLevelText>;
using FormattedCode = FixedText<kLongestFormattedCode>;

// Drops everything before the first digit and, after it, every byte that is
// neither a digit nor a dot; writes the kept bytes and a NUL from the start of
// the buffer and returns it. Bytes behind the new NUL keep what they held.
char* KeepDigitsAndDots(char* text);
// The same filter, returning the position of the new NUL.
char* FilterDigitsAndDots(char* text);

// Reads up to ten dot-separated digit groups of text into levels. Returns
// false, with levels unspecified, when a stored group exceeds kLargestLevel.
bool ParseLevels(const char* text, LevelVector& levels);

// The decimal digits of value, left-padded with "0" to width. A width beyond
// the longest level text is taken as that longest width.
LevelText PadLevel(std::int32_t value, std::size_t width);

// The code's levels written to the widths of the mask's levels, up to the
// first code level of 0; empty when any code level exceeds its mask level.
FormattedCode FormatLevels(const LevelVector& code, const LevelVector& mask);
// The same text and a NUL written at out, which must offer
// kLongestFormattedCode + 1 bytes; returns the position of the NUL, or null,
// having written nothing, when the text would be empty.
char* WriteFormattedLevels(const LevelVector& code, const LevelVector& mask, char* out);

}  // namespace lumidra
