// Runs the shared cases against a set of the three functions, however they
// were obtained (linked in, or resolved by name in the loaded library).
// Every argument lies in an exact-size heap buffer.
#pragma once

#include "AccountCases.h"
#include "HeapText.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace lumidra::testing {

struct Functions {
  char* (*format)(char*, const char*);
  char* (*main)(char*);
  char* (*root)(char*);
};

inline std::string Printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += c == '\0' ? std::string("\\0") : std::string(1, c);
  return out;
}

// A non-null result is the code's own pointer; the buffer then holds the
// result and its NUL followed by the bytes it held before. A null result
// leaves the buffer exactly as it was.
inline void ExpectFormatCases(const Functions& f, std::span<const cases::FormatCase> table) {
  for (const auto& c : table) {
    SCOPED_TRACE("PlnCtaFormat('" + Printable(c.code) + "', '" + Printable(c.mask) + "')");
    HeapText code(c.code, kFormatBufferSize);
    HeapText mask(c.mask);
    const std::string before(code.bytes());

    char* result = f.format(code.data(), mask.data());

    EXPECT_EQ(mask.text(), c.mask);
    if (c.result == nullptr) {
      EXPECT_EQ(result, nullptr) << "got " << result;
      EXPECT_EQ(code.bytes(), before);
      continue;
    }
    ASSERT_EQ(result, code.data());
    const std::string_view expected(c.result);
    EXPECT_EQ(code.text(), expected);
    EXPECT_EQ(code.bytes().substr(expected.size() + 1),
              std::string_view(before).substr(expected.size() + 1));
  }
}

inline void ExpectCut(char* (*cut)(char*), std::string_view name, std::string_view input,
                      const char* expected, std::string_view expectedBuffer) {
  SCOPED_TRACE(std::string(name) + "('" + Printable(input) + "')");
  HeapText code(input);
  char* result = cut(code.data());
  if (expected == nullptr) {
    EXPECT_EQ(result, nullptr) << "got " << result;
  } else {
    EXPECT_EQ(result, code.data());
    EXPECT_EQ(code.text(), expected);
  }
  EXPECT_EQ(Printable(code.bytes()), Printable(expectedBuffer));
}

inline void ExpectCutCases(const Functions& f, std::span<const cases::CutCase> table) {
  for (const auto& c : table) {
    ExpectCut(f.main, "PlnCtaMain", c.code, c.main, c.mainBuffer);
    ExpectCut(f.root, "PlnCtaRoot", c.code, c.root, c.rootBuffer);
  }
}

inline void ExpectAllCases(const Functions& f) {
  ExpectFormatCases(f, cases::kFormatExamples);
  ExpectFormatCases(f, cases::kFormatEdgeCases);
  ExpectCutCases(f, cases::kCutExamples);
  ExpectCutCases(f, cases::kCutEdgeCases);
}

}  // namespace lumidra::testing
