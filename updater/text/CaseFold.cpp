#include "CaseFold.h"

#include "Utf8.h"

namespace casefold {

char32_t UpperOf(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 0x20;
  if (cp < 0xE0) return cp;
  // Latin-1: à..þ map to À..Þ, except the division sign; ÿ maps to Ÿ.
  if (cp <= 0xFE) return cp == 0xF7 ? cp : cp - 0x20;
  if (cp == 0xFF) return 0x178;
  // Latin Extended-A is made of upper/lower pairs; which of each pair is the
  // capital changes twice along the block. İ, ı, ĸ, ŉ and ſ have no pair.
  if (cp >= 0x100 && cp <= 0x12F) return cp & ~char32_t{1};
  if (cp >= 0x132 && cp <= 0x137) return cp & ~char32_t{1};
  if (cp >= 0x139 && cp <= 0x148) return (cp & 1) ? cp : cp - 1;
  if (cp >= 0x14A && cp <= 0x177) return cp & ~char32_t{1};
  if (cp >= 0x179 && cp <= 0x17E) return (cp & 1) ? cp : cp - 1;
  return cp;
}

std::string FoldKey(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    const utf8::Decoded d = utf8::DecodeAt(name, pos);
    if (d.valid) {
      utf8::Append(key, UpperOf(d.codePoint));
    } else {
      key += name[pos];
    }
    pos += d.length;
  }
  return key;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a == b || FoldKey(a) == FoldKey(b);
}

}  // namespace casefold
