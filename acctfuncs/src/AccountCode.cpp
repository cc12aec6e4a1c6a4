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
  for (std::size_t k = 0; k < kLevelCount; ++k)
    levels[k] = static_cast<std::int32_t>(read.value[k]);
  return fits;
}

}  // namespace lumidra
