// The one implementation of the three account-code functions.
#include "AccountFunctions.h"

#include "AccountCode.h"
#include "LevelScan.h"

#include <cstring>

namespace lumidra {
namespace {

using scan::IsDigit;

// The cuts over a text that may hold other bytes: filter first, then cut.
char* FilteredMain(char* code) {
  char* const first = code;
  char* const end = FilterDigitsAndDots(code);
  if (end == first) return code;

  char* at = end - 1;
  while (at != first && !IsDigit(*at)) --at;
  while (at != first && *at != '.') --at;
  *at = '\0';
  return at == first ? nullptr : code;
}

char* FilteredRoot(char* code) {
  char* const first = code;
  char* const end = FilterDigitsAndDots(code);
  if (end == first) return nullptr;

  for (char* at = end - 1; at != first && !IsDigit(*at); --at) {
    *at = '\0';
  }
  char* const dot = std::strchr(first, '.');
  if (dot == nullptr) return nullptr;
  *dot = '\0';
  return code;
}

}  // namespace

char* FormatCode(char* code, const char* mask) {
  if (code == nullptr || mask == nullptr) return nullptr;
  scan::Levels codeLevels;
  scan::Levels maskLevels;
  if (!scan::ReadLevels(code, codeLevels)) return nullptr;
  if (!scan::ReadLevels(mask, maskLevels)) return nullptr;
  if (!scan::FitsMask(codeLevels, maskLevels)) return nullptr;

  // Both texts are read in full before the code's buffer is written.
  scan::WriteFitting(codeLevels, maskLevels, code);
  return code;
}

char* ParentCode(char* code) {
  if (code == nullptr) return nullptr;
  // The filter only reads a clean code, and the cut is found from its end.
  return FilteredMain(code);
}

char* RootCode(char* code) {
  if (code == nullptr) return nullptr;
  if (!IsDigit(*code)) return FilteredRoot(code);
  // A clean code (a digit first, then only digits and dots) is read once and
  // only the cut is written; any other code goes through the filter. The root
  // ends at the first dot that a digit follows; dots after the last digit
  // are cleared.
  char* firstDot = nullptr;
  char* lastDigit = code;
  char* at = code + 1;
  for (;; ++at) {
    const unsigned char c = *at;
    const bool digit = IsDigit(c);
    const bool dot = c == '.';
    lastDigit = digit ? at : lastDigit;
    firstDot = dot && firstDot == nullptr ? at : firstDot;
    if (!(digit | dot)) {
      if (c != '\0') return FilteredRoot(code);
      break;
    }
  }
  for (char* trailing = lastDigit + 1; trailing != at; ++trailing) *trailing = '\0';
  if (firstDot == nullptr || firstDot > lastDigit) return nullptr;
  *firstDot = '\0';
  return code;
}

}  // namespace lumidra
