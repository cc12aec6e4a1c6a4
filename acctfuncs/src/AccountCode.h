// Internal pieces of the account-code functions: the digit-and-dot filter and
// the level vector with its parser (the digit writer is in LevelScan.h).
// Nothing here allocates, keeps state or looks at the locale.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumidra {

inline constexpr std::size_t kLevelCount = 10;
inline constexpr std::int32_t kLargestLevel = 2147483647;
// The room a server gives the first argument of PlnCtaFormat: ten levels of
// at most ten digits, nine dots and a NUL.
inline constexpr std::size_t kFormatBufferSize = 110;

// Levels of a code or mask, level 1 first; levels the text does not supply hold 0.
using LevelVector = std::array<std::int32_t, kLevelCount>;

// Drops everything before the first digit and, after it, every byte that is
// neither a digit nor a dot; writes the kept bytes and a NUL from the start of
// the buffer and returns it. Bytes behind the new NUL keep what they held.
char* KeepDigitsAndDots(char* text);
// The same filter, returning the position of the new NUL.
char* FilterDigitsAndDots(char* text);

// Reads up to ten dot-separated digit groups of text into levels. Returns
// false, with levels unspecified, when a stored group exceeds kLargestLevel.
bool ParseLevels(const char* text, LevelVector& levels);

}  // namespace lumidra
